#include "platform/cli/converters/CodecConverter.h"

#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"

namespace ostrel::platform::cli {

Codec CodecConverter::convert(const std::string& value) const {
    auto [active, path] = option_text::splitAtFirst(value, ':');
    return {base::text::equalsIgnoreCase(active, "true"), path};
}

}  // namespace ostrel::platform::cli
