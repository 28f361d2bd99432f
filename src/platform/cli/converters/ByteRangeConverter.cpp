#include "platform/cli/converters/ByteRangeConverter.h"

#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace model = data::client::model;

model::ByteRange ByteRangeConverter::convert(const std::string& value) const {
    const std::string_view prefix = "bytes=";
    if (value.compare(0, prefix.size(), prefix) == 0) {
        auto [first, last] = option_text::splitAtFirst(std::string_view(value).substr(prefix.size()), '-');
        auto start = base::text::digitsToLong(first);
        if (start && last && last->empty()) return model::ByteRange::fromOffset(*start);
        auto end = last ? base::text::digitsToLong(*last) : std::nullopt;
        if (start && end && *start <= *end) return model::ByteRange::fromRange(*start, *end);
    }
    throw ParameterException("Invalid byte range. Value: " + EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
