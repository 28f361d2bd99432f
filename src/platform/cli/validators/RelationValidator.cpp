#include "platform/cli/validators/RelationValidator.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void RelationValidator::validate(const std::string&, const std::string& value) const {
    if (base::text::equalsIgnoreCase(value, "home") || base::text::equalsIgnoreCase(value, "reference")) return;
    throw ParameterException("Unsupported relation: " + EchoedInput::of(value) + base::LINE_SEPARATOR +
                             "Supported values are: [home, reference]");
}

}  // namespace ostrel::platform::cli
