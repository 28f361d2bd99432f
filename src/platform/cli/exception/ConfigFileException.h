#pragma once

#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// Missing or unusable configuration or credentials (exit 2).
class ConfigFileException : public std::runtime_error, public NamedFailure {
public:
    static constexpr const char* NAME = "com.ostrel.platform.cli.exception.ConfigFileException";

    explicit ConfigFileException(const std::string& message) : std::runtime_error(message) {}
    const char* typeName() const noexcept override { return NAME; }
};

}  // namespace ostrel::platform::cli
