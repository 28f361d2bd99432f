#include "platform/cli/validators/PermissionEntityTypeValidator.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli {

void PermissionEntityTypeValidator::validate(const std::string& name, const std::string& value) const {
    RequiredFieldValidator().validate(name, value);
    for (const char* type : {"user", "app", "group"}) {
        if (base::text::equalsIgnoreCase(value, type)) {
            return;
        }
    }
    throw ParameterException("Unsupported entity type: " + EchoedInput::of(value) + base::LINE_SEPARATOR +
                             "Supported values are: [user, app, group]");
}

}  // namespace ostrel::platform::cli
