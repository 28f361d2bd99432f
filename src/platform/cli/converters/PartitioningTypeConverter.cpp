#include "platform/cli/converters/PartitioningTypeConverter.h"

#include <limits>

#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace model = data::client::model;

model::PartitioningType PartitioningTypeConverter::convert(const std::string& value) const {
    auto refuse = [&value]() {
        return ParameterException("Invalid partitioning schema. Value: " + EchoedInput::of(value));
    };
    auto [scheme, levels] = option_text::splitAtFirst(value, ':');
    if (base::text::equalsIgnoreCase(scheme, "generic") && !levels) return model::Partitioning::Generic;
    if (!base::text::equalsIgnoreCase(scheme, "ostreltile")) throw refuse();
    model::OstrelTilePartitioning tiles;
    if (levels) {
        for (const auto& level : base::text::split(*levels, ',')) {
            auto number = base::text::digitsToLong(level);
            if (!number || *number > std::numeric_limits<std::int32_t>::max()) throw refuse();
            tiles.tileLevels.push_back(static_cast<std::int32_t>(*number));
        }
    }
    return tiles;
}

}  // namespace ostrel::platform::cli
