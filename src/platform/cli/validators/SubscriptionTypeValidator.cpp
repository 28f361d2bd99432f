#include "platform/cli/validators/SubscriptionTypeValidator.h"

#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void SubscriptionTypeValidator::validate(const std::string&, const std::string& value) const {
    const auto words = {std::string_view("transaction"), std::string_view("feature"), std::string_view("change")};
    if (option_text::isOneOf(value, words)) return;
    throw ParameterException("Unsupported subscription type: " + EchoedInput::of(value) +
                             ". Supported values are: " + option_text::bracketed(words));
}

}  // namespace ostrel::platform::cli
