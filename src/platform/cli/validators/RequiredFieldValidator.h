#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Refuses an empty value: name + " parameter cannot be empty" (a blank value passes).
class RequiredFieldValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
