#include "platform/cli/validators/EnableDisableValidator.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/TextChecks.h"

namespace ostrel::platform::cli {

void EnableDisableValidator::validate(const std::string& name, const std::string& value) const {
    if (!text::equalsIgnoreCase(value, "enable") && !text::equalsIgnoreCase(value, "disable")) {
        throw ParameterException("Unsupported value " + value + " for " + name +
                                 "\nSupported values are [enable, disable]");
    }
}

}  // namespace ostrel::platform::cli
