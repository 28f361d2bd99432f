#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/server/query/QueryApi.h"

namespace ostrel::platform::data::local::dataservice::server::query {

// The query API over the metadata store of each catalog. Holds no state: every call resolves its catalog anew and
// reads the store once, restricted to the ids it needs; the version and layer-type rules are the store's.
class QueryApiImpl final : public QueryApi {
public:
    explicit QueryApiImpl(std::shared_ptr<db::CatalogMount> catalogs);

    Partitions getPartitions(const std::string& catalogId, const std::string& layerId,
                             std::optional<std::int64_t> version, const std::vector<std::string>& partition,
                             const std::set<std::string>& additionalFields, const BillingTag& billingTag) override;
    Partitions getChanges(const std::string& catalogId, const std::string& layerId,
                          std::optional<std::int64_t> startVersion, std::optional<std::int64_t> endVersion,
                          std::optional<std::int64_t> sinceTime, const std::vector<std::string>& partition,
                          const std::set<std::string>& additionalFields, const BillingTag& billingTag) override;
    Index quadTreeIndex(const std::string& catalogId, const std::string& layerId, std::int64_t version,
                        std::int64_t quadKey, std::int64_t depth, const std::set<std::string>& additionalFields,
                        const BillingTag& billingTag) override;
    Index quadTreeIndexVolatile(const std::string& catalogId, const std::string& layerId, std::int64_t quadKey,
                                std::int64_t depth, const std::set<std::string>& additionalFields,
                                const BillingTag& billingTag) override;

private:
    // The checks run in this order: catalog, tile key, layer, layer type, partitioning ("ostreltile"), depth.
    Index getQuadTreeIndex(const std::string& catalogId, const std::string& layerId,
                           std::optional<std::int64_t> version, std::int64_t quadKey, std::int64_t depth,
                           db::model::Config::LayerType requiredType, const std::set<std::string>& additionalFields);

    std::shared_ptr<db::CatalogMount> catalogs_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::query
