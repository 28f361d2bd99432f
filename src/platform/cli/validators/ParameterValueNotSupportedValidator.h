#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Refuses a value that begins with "--" (another option's name taken as a value).
class ParameterValueNotSupportedValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
