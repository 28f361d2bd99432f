#include "platform/cli/validators/PartitioningTypeValidator.h"

#include <algorithm>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void PartitioningTypeValidator::validate(const std::string&, const std::string& value) const {
    auto parts = base::text::split(value, ':');
    if (parts.size() <= 2 && std::none_of(parts.begin(), parts.end(), [](const auto& p) { return p.empty(); })) {
        return;
    }
    throw ParameterException("Parameter value should conform to the pattern partitioningType:tileLevels");
}

}  // namespace ostrel::platform::cli
