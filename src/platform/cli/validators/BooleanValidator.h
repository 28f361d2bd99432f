#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Not empty, then "true" or "false" in any letter case (the value stays as typed).
class BooleanValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
