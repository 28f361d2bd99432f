#include "platform/cli/validators/EnableDisableValidator.h"

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void EnableDisableValidator::validate(const std::string& name, const std::string& value) const {
    if (!base::text::equalsIgnoreCase(value, "enable") && !base::text::equalsIgnoreCase(value, "disable")) {
        throw ParameterException("Unsupported value " + EchoedInput::of(value) + " for " + name +
                                 "\nSupported values are [enable, disable]");
    }
}

}  // namespace ostrel::platform::cli
