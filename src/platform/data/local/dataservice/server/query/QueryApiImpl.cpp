/*
 * Answers partition, change and quad-tree queries by turning the request values into one metadata
 * store read and mapping the rows to answer records. The partition and change calls hand their
 * filters on and use the metadata API's mapper, so both APIs shape such rows alike. The two
 * quad-tree calls differ only in version and required layer type and meet in getQuadTreeIndex.
 * That method computes the ids of ancestors and descendants from the tile key and depth, reads
 * them together and splits the rows into two lists.
 */
#include "platform/data/local/dataservice/server/query/QueryApiImpl.h"

#include <algorithm>
#include <unordered_set>

#include "base/text/EnumText.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/metadata/MetadataMappers.h"
#include "platform/data/local/dataservice/server/query/QueryMappers.h"
#include "qev/util/OstrelQuad.h"

namespace ostrel::platform::data::local::dataservice::server::query {

using common::server::require;
using db::model::Config;
using db::model::Metadata;

namespace {

// The deepest level below the tile that the index reaches.
constexpr std::int64_t MaxDepth = 4;

}  // namespace

QueryApiImpl::QueryApiImpl(std::shared_ptr<db::CatalogMount> catalogs) : catalogs_(std::move(catalogs)) {}

Partitions QueryApiImpl::getPartitions(const std::string& catalogId, const std::string& layerId,
                                       std::optional<std::int64_t> version, const std::vector<std::string>& partition,
                                       const std::set<std::string>& additionalFields, const BillingTag&) {
    auto catalog = catalogs_->apply(catalogId);
    const auto rows = db::metadata::MetadataApi(*catalog).getPartitions(layerId, version, partition);
    return metadata::MetadataMappers::partitions(rows, additionalFields);
}

Partitions QueryApiImpl::getChanges(const std::string& catalogId, const std::string& layerId,
                                    std::optional<std::int64_t> startVersion, std::optional<std::int64_t> endVersion,
                                    std::optional<std::int64_t> sinceTime, const std::vector<std::string>& partition,
                                    const std::set<std::string>& additionalFields, const BillingTag&) {
    auto catalog = catalogs_->apply(catalogId);
    std::optional<Metadata::Instant> since;
    // An absent sinceTime stays empty instead of turning into the epoch, so the store can tell "no
    // time given" from 0.
    if (sinceTime) since = Metadata::fromMillis(*sinceTime);
    const auto rows =
        db::metadata::MetadataApi(*catalog).getChanges(layerId, startVersion, endVersion, since, partition);
    return metadata::MetadataMappers::partitions(rows, additionalFields);
}

Index QueryApiImpl::quadTreeIndex(const std::string& catalogId, const std::string& layerId, std::int64_t version,
                                  std::int64_t quadKey, std::int64_t depth,
                                  const std::set<std::string>& additionalFields, const BillingTag&) {
    return getQuadTreeIndex(catalogId, layerId, version, quadKey, depth, Config::LayerType::Versioned,
                            additionalFields);
}

Index QueryApiImpl::quadTreeIndexVolatile(const std::string& catalogId, const std::string& layerId,
                                          std::int64_t quadKey, std::int64_t depth,
                                          const std::set<std::string>& additionalFields, const BillingTag&) {
    // The store read gets an empty version here; requiring Volatile makes a versioned layer fail
    // the type check before it could be read without one.
    return getQuadTreeIndex(catalogId, layerId, std::nullopt, quadKey, depth, Config::LayerType::Volatile,
                            additionalFields);
}

Index QueryApiImpl::getQuadTreeIndex(const std::string& catalogId, const std::string& layerId,
                                     std::optional<std::int64_t> version, std::int64_t quadKey, std::int64_t depth,
                                     Config::LayerType requiredType, const std::set<std::string>& additionalFields) {
    auto catalog = catalogs_->apply(catalogId);
    const qev::util::OstrelQuad tile(quadKey);
    const auto layer = db::config::ConfigApi(*catalog).getLayer(layerId);
    require(layer.layerType() == requiredType, "Not a valid combination of layer type and query parameters");
    const auto& partitioning = layer.partitioning();
    require(partitioning == Config::Partitioning::OstrelTile,
            "Unsupported partitioning scheme: " +
                (partitioning ? std::string(base::text::enumText(*partitioning)) : std::string("<none>")));
    // Checked before the key expansion below: each level has four times the tiles of the one
    // above, so the limit caps the tile and its descendants at 1 + 4 + 16 + 64 + 256 = 341 ids.
    require(depth >= 0 && depth <= MaxDepth,
            "Invalid depth parameter [" + std::to_string(depth) + "] cannot be less than 0 nor greater than 4");

    const int level = tile.getLevel();
    std::vector<std::string> ids;
    std::unordered_set<std::string> ancestors;
    // Each level takes two bits of the long key, so dropping 2 * (level - i) bits gives the
    // ancestor at level i. Key 27 at level 2 gives 27 >> 4 = 1 and 27 >> 2 = 6; a tile of level 0
    // skips the loop and has no ancestors.
    for (int i = 0; i < level; ++i) {
        ids.push_back(std::to_string(quadKey >> (2 * (level - i))));
        ancestors.insert(ids.back());
    }
    QueryMappers::SubQuadKeys subQuadKeys{{std::to_string(quadKey), "1"}};
    for (int d = 1; d <= depth; ++d) {
        std::vector<std::int64_t> keys;
        for (const auto& descendant : tile.getDescendants(level + d)) keys.push_back(descendant.getLongKey());
        // The place in this list becomes part of the sub-quad key, so sorting keeps the numbering
        // independent of the order getDescendants returns.
        std::sort(keys.begin(), keys.end());
        // Numbering starts at 4^d, 4 to 7 for d = 1 and 16 to 31 for d = 2, so levels never share
        // a sub-quad key. Below tile 27, the children 108 to 111 get "4" to "7".
        const std::int64_t first = std::int64_t{1} << (2 * d);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            subQuadKeys.emplace(std::to_string(keys[k]), std::to_string(first + static_cast<std::int64_t>(k)));
        }
    }
    for (const auto& entry : subQuadKeys) ids.push_back(entry.first);

    const auto rows = db::metadata::MetadataApi(*catalog).getPartitions(layerId, version, ids);
    const auto toParent = QueryMappers::partitionToParentQuadMapper(additionalFields);
    const auto toSub = QueryMappers::partitionToSubQuadMapper(subQuadKeys, additionalFields);
    Index index;
    for (const auto& row : rows) {
        // The ids asked for are either ancestors or keys of subQuadKeys, so a row that is no
        // ancestor has its entry in the table toSub uses.
        if (ancestors.count(row.partition()) > 0) {
            index.parentQuads.push_back(toParent(row));
        } else {
            index.subQuads.push_back(toSub(row));
        }
    }
    return index;
}

}  // namespace ostrel::platform::data::local::dataservice::server::query
