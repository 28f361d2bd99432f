#include "platform/cli/validators/BooleanValidator.h"

#include "base/LineSeparator.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/TextChecks.h"

namespace ostrel::platform::cli {

void BooleanValidator::validate(const std::string& name, const std::string& value) const {
    RequiredFieldValidator().validate(name, value);
    if (!text::equalsIgnoreCase(value, "true") && !text::equalsIgnoreCase(value, "false")) {
        throw ParameterException("Unsupported boolean type: " + value + base::LINE_SEPARATOR +
                                 "Supported values are: [true, false]");
    }
}

}  // namespace ostrel::platform::cli
