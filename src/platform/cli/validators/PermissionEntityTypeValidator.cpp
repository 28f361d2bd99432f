#include "platform/cli/validators/PermissionEntityTypeValidator.h"

#include "base/LineSeparator.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/TextChecks.h"

namespace ostrel::platform::cli {

void PermissionEntityTypeValidator::validate(const std::string& name, const std::string& value) const {
    RequiredFieldValidator().validate(name, value);
    for (const char* type : {"user", "app", "group"}) {
        if (text::equalsIgnoreCase(value, type)) {
            return;
        }
    }
    throw ParameterException("Unsupported entity type: " + value + base::LINE_SEPARATOR +
                             "Supported values are: [user, app, group]");
}

}  // namespace ostrel::platform::cli
