#pragma once

#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// A refused value of an environment variable that stands in for a command-line setting (QEV_OUTPUT, QEV_VERBOSE):
// a command-line error (exit 1), reported without usage.
class EnvironmentVariableException : public std::runtime_error, public NamedFailure {
public:
    static constexpr const char* NAME = "com.ostrel.platform.cli.exception.EnvironmentVariableException";

    explicit EnvironmentVariableException(const std::string& message) : std::runtime_error(message) {}
    const char* typeName() const noexcept override { return NAME; }
};

}  // namespace ostrel::platform::cli
