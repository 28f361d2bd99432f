#pragma once

#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// Something the command looked for was not found (exit 4, printed as a warning).
class NotFoundException : public std::runtime_error, public NamedFailure {
public:
    static constexpr const char* NAME = "com.ostrel.platform.cli.exception.NotFoundException";

    explicit NotFoundException(const std::string& message) : std::runtime_error(message) {}
    const char* typeName() const noexcept override { return NAME; }
};

}  // namespace ostrel::platform::cli
