#include "platform/cli/converters/VersionedLayerExtensionConverter.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/converters/ZriConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace model = data::client::model;

model::VersionedLayerExtension VersionedLayerExtensionConverter::convert(const std::string& value) const {
    auto parts = base::text::split(value, ',');
    std::optional<std::int64_t> baseVersion;
    if (parts.size() == 3) baseVersion = base::text::digitsToLong(parts[2]);
    if (parts.size() < 2 || parts.size() > 3 || parts[1].empty() || (parts.size() == 3 && !baseVersion)) {
        throw ParameterException("--extends parameter should have the format: catalog-zri,layer-id[,baseVersion]" +
                                 std::string(base::LINE_SEPARATOR) + "Found: " + EchoedInput::of(value));
    }
    return {ZriConverter().convert(parts[0]), parts[1], baseVersion};
}

}  // namespace ostrel::platform::cli
