#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Accepts "enable" or "disable" in any letter case.
class EnableDisableValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
