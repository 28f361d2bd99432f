#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/query/QueryRecords.h"

namespace ostrel::platform::data::local::dataservice::server::query {

// The operations of the query API, one per route, on the layers of the service's catalogs. `billingTag` has no
// effect. Failures: common::NoSuchElementException (not found), std::invalid_argument (refused parameters).
class QueryApi : public ServiceApi {
public:
    // The given partitions of the layer: at `version` for a versioned layer, as they are now for a volatile one.
    virtual Partitions getPartitions(const std::string& catalogId, const std::string& layerId,
                                     std::optional<std::int64_t> version, const std::vector<std::string>& partition,
                                     const std::set<std::string>& additionalFields, const BillingTag& billingTag) = 0;
    // The given partitions changed in (startVersion, endVersion] of a versioned layer, or since `sinceTime`
    // (milliseconds since 1970-01-01 UTC) in a volatile one.
    virtual Partitions getChanges(const std::string& catalogId, const std::string& layerId,
                                  std::optional<std::int64_t> startVersion, std::optional<std::int64_t> endVersion,
                                  std::optional<std::int64_t> sinceTime, const std::vector<std::string>& partition,
                                  const std::set<std::string>& additionalFields, const BillingTag& billingTag) = 0;
    // The quad-tree index around the tile of long key `quadKey` in a versioned layer at `version`: the stored
    // ancestors and the stored tile with its descendants down to `depth` (0 to 4) levels below it.
    virtual Index quadTreeIndex(const std::string& catalogId, const std::string& layerId, std::int64_t version,
                                std::int64_t quadKey, std::int64_t depth, const std::set<std::string>& additionalFields,
                                const BillingTag& billingTag) = 0;
    // The same for a volatile layer, as it is now.
    virtual Index quadTreeIndexVolatile(const std::string& catalogId, const std::string& layerId, std::int64_t quadKey,
                                        std::int64_t depth, const std::set<std::string>& additionalFields,
                                        const BillingTag& billingTag) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::query
