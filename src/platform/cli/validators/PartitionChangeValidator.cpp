#include "platform/cli/validators/PartitionChangeValidator.h"

#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PartitionChangeValidator::validate(const std::string& name, const std::string& value) const {
    auto [start, end] = option_text::splitAtFirst(value, ':');
    if (option_text::digitsToLong(start) && (!end || option_text::digitsToLong(*end))) return;
    throw ParameterException("Parameter " + name + " should follow the <startVersion[:endVersion]> structure." +
                             " Found: " + EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
