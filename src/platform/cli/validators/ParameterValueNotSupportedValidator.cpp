#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void ParameterValueNotSupportedValidator::validate(const std::string& name, const std::string& value) const {
    if (value.starts_with("--")) {
        throw ParameterException("Unsupported parameter value '" + EchoedInput::of(value) + "' for the parameter '" +
                                 name + "'");
    }
}

}  // namespace ostrel::platform::cli
