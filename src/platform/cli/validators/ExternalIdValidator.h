#pragma once

#include <string>

#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli {

// An external identifier of at most 80 characters.
class ExternalIdValidator : public IParameterValidator {
public:
    static constexpr std::size_t MAX_LENGTH = 80;
    void validate(const std::string& name, const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
