#include "platform/cli/validators/PartitionPathValidator.h"

#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PartitionPathValidator::validate(const std::string& name, const std::string& value) const {
    auto [partition, path] = option_text::splitAtFirst(value, ':');
    if (!partition.empty() && path && !path->empty()) return;
    throw ParameterException("Parameter " + name + " value should conform to the pattern name:<path-to-file>.\nFound " +
                             EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
