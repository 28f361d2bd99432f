#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// A non-blank text whose pieces (split as NotQuotedSpaceSplitter splits) each hold a non-empty key and value around
// their first "=".
class OneLineKeyValueMapValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
