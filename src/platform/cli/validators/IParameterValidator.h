#pragma once

#include <string>

namespace ostrel::platform::cli {

// Checks one option value while the command line is parsed; refuses it with a ParameterException.
// `name` is the option's name as the user wrote it (for example "--catalog").
class IParameterValidator {
public:
    virtual ~IParameterValidator() = default;
    virtual void validate(const std::string& name, const std::string& value) const = 0;
};

}  // namespace ostrel::platform::cli
