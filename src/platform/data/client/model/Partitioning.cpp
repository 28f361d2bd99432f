/*
 * Builds tile partitionings and maps a held partitioning to its scheme.
 */
#include "platform/data/client/model/Partitioning.h"

namespace ostrel::platform::data::client::model {

OstrelTilePartitioning::Builder& OstrelTilePartitioning::Builder::withTileLevels(std::vector<std::int32_t> levels) {
    tileLevels_ = std::move(levels);
    return *this;
}

OstrelTilePartitioning OstrelTilePartitioning::Builder::build() const {
    // Fails only when no levels were set; an empty list passes. The levels are copied, so the
    // builder can build again.
    return OstrelTilePartitioning{required(tileLevels_, "tileLevels")};
}

PartitioningScheme PartitioningType::scheme() const {
    // Each alternative carries its own static scheme constant, so a new kind needs one too.
    return std::visit([](const auto& v) { return std::decay_t<decltype(v)>::scheme; }, value());
}

}  // namespace ostrel::platform::data::client::model
