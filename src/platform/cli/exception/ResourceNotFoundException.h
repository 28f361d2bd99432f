#pragma once

#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// A resource that the command needs does not exist (exit 4, printed as an error).
class ResourceNotFoundException : public std::runtime_error, public NamedFailure {
public:
    static constexpr const char* NAME = "com.ostrel.platform.cli.exception.ResourceNotFoundException";

    explicit ResourceNotFoundException(const std::string& message) : std::runtime_error(message) {}
    const char* typeName() const noexcept override { return NAME; }
};

}  // namespace ostrel::platform::cli
