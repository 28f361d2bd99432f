#pragma once

#include <string>

#include "platform/cli/DeferredWarnings.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// "<true|false>[:path/to/schema.zip]" (true or false in any letter case); a given schema path must exist. A schema
// given with "false" raises a warning into `warnings`, when the command passes them.
class CodecValidator : public IParameterValidator {
public:
    explicit CodecValidator(DeferredWarnings* warnings = nullptr) : warnings_(warnings) {}
    void validate(const std::string& name, const std::string& value) const override;

private:
    DeferredWarnings* warnings_;
};

}  // namespace ostrel::platform::cli
