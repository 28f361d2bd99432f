#include "platform/cli/validators/BooleanValidator.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli {

void BooleanValidator::validate(const std::string& name, const std::string& value) const {
    RequiredFieldValidator().validate(name, value);
    if (!base::text::equalsIgnoreCase(value, "true") && !base::text::equalsIgnoreCase(value, "false")) {
        throw ParameterException("Unsupported boolean type: " + EchoedInput::of(value) + base::LINE_SEPARATOR +
                                 "Supported values are: [true, false]");
    }
}

}  // namespace ostrel::platform::cli
