#include "platform/cli/converters/DataInOutConverter.h"

#include <limits>

#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace {

std::string withoutUnit(std::string text, std::string_view unit) {
    for (auto at = text.find(unit); at != std::string::npos; at = text.find(unit)) text.erase(at, unit.size());
    return text;
}

}  // namespace

std::int64_t DataInOutConverter::convert(const std::string& value) const {
    const std::string text = base::text::toUpper(value);
    const bool kilobytes = text.find("KB") != std::string::npos;
    const bool megabytes = !kilobytes && (text.find("MB") != std::string::npos || base::text::isDigits(text));
    std::optional<std::int64_t> number;
    if (kilobytes) number = base::text::digitsToLong(withoutUnit(text, "KB"));
    if (megabytes) number = base::text::digitsToLong(withoutUnit(text, "MB"));
    constexpr std::int64_t largestMegabytes = (std::numeric_limits<std::int64_t>::max() - 50) / 1024;
    if (!number || (megabytes && *number > largestMegabytes)) {
        throw ParameterException("Invalid value for dataIn/dataOut parameter: " + EchoedInput::of(value));
    }
    if (kilobytes) return *number;
    return (*number * 1024 + 50) / 100 * 100;
}

}  // namespace ostrel::platform::cli
