#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// Accepts "off" (any letter case, blanks around it ignored) or a decimal 64-bit integer without blanks.
class LongOrKeyWordOffValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
