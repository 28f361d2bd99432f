#include "platform/cli/validators/RequiredFieldValidator.h"

#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void RequiredFieldValidator::validate(const std::string& name, const std::string& value) const {
    if (value.empty()) {
        throw ParameterException(name + " parameter cannot be empty");
    }
}

}  // namespace ostrel::platform::cli
