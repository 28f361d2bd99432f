#pragma once

#include <stdexcept>
#include <string>

namespace ostrel::platform::cli {

// A refused option or argument value. Raised by the option parser (exit 1) or by a running command (exit 3).
class ParameterException : public std::runtime_error {
public:
    explicit ParameterException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ostrel::platform::cli
