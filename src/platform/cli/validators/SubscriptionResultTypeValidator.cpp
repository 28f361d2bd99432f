#include "platform/cli/validators/SubscriptionResultTypeValidator.h"

#include "base/LineSeparator.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void SubscriptionResultTypeValidator::validate(const std::string&, const std::string& value) const {
    const auto words = {std::string_view("short"), std::string_view("list"), std::string_view("full")};
    if (option_text::isOneOf(value, words)) return;
    throw ParameterException("Unsupported subscription result type: " + EchoedInput::of(value) +
                             ". Supported values are: " + option_text::bracketed(words) + base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli
