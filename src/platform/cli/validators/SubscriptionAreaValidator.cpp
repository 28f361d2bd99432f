#include "platform/cli/validators/SubscriptionAreaValidator.h"

#include "base/text/Text.h"
#include "platform/cli/converters/SubscriptionAreaConverter.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void SubscriptionAreaValidator::validate(const std::string&, const std::string& value) const {
    if (value == "all") return;
    auto parts = base::text::split(value, ':');
    if (parts.size() == 2 && parts[0] == "wkt" && !parts[1].empty()) return;
    throw ParameterException(SubscriptionAreaConverter::unsupported(value));
}

}  // namespace ostrel::platform::cli
