#include "platform/cli/validators/PartitionChangeValidator.h"

#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PartitionChangeValidator::validate(const std::string& name, const std::string& value) const {
    auto [start, end] = option_text::splitAtFirst(value, ':');
    if (base::text::digitsToLong(start) && (!end || base::text::digitsToLong(*end))) return;
    throw ParameterException("Parameter " + name + " should follow the <startVersion[:endVersion]> structure." +
                             " Found: " + EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
