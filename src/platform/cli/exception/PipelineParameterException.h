#pragma once

#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// Refused pipeline command parameters (exit 1, also while the command runs).
class PipelineParameterException : public std::runtime_error, public NamedFailure {
public:
    static constexpr const char* NAME = "com.ostrel.platform.cli.exception.PipelineParameterException";

    explicit PipelineParameterException(const std::string& message) : std::runtime_error(message) {}
    const char* typeName() const noexcept override { return NAME; }
};

}  // namespace ostrel::platform::cli
