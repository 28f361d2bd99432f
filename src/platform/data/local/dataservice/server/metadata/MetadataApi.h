#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "base/runtime/Source.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/metadata/MetadataRecords.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

// The operations of the metadata API that its routes call: one per route. `part` is a part identifier handed out
// by a parts operation; `range` and `billingTag` are carried and not used. Failures are raised: not found
// (common::NoSuchElementException) or invalid arguments (std::invalid_argument).
class MetadataApi : public ServiceApi {
public:
    using Text = std::optional<std::string>;
    using Number = std::optional<std::int64_t>;

    virtual Partitions getChanges(const std::string& catalogId, const std::string& layerId, Number startVersion,
                                  Number endVersion, Number sinceTime, const Text& part,
                                  const std::set<std::string>& additionalFields, const Text& range,
                                  const Text& billingTag) = 0;
    virtual PartsResponse getChangesParts(const std::string& catalogId, const std::string& layerId,
                                          std::int32_t numRequestedParts) = 0;
    virtual Partitions getPartitions(const std::string& catalogId, const std::string& layerId, Number version,
                                     const Text& part, const std::set<std::string>& additionalFields, const Text& range,
                                     const Text& billingTag, std::optional<std::int32_t> limit) = 0;
    // The answer of `getPartitions` without a limit as the text of its compact JSON, written as the store's rows
    // are pulled: memory follows a chunk of the text, not the number of partitions. The arguments are checked (and
    // refused as `getPartitions` refuses them) before the source is returned.
    virtual base::runtime::SourcePtr streamPartitions(const std::string& catalogId, const std::string& layerId,
                                                      Number version, const Text& part,
                                                      const std::set<std::string>& additionalFields) = 0;
    virtual PartsResponse getPartitionsParts(const std::string& catalogId, const std::string& layerId,
                                             std::int32_t numRequestedParts) = 0;
    virtual VersionResponse latestVersion(const std::string& catalogId, Number startVersion,
                                          const Text& billingTag) = 0;
    virtual LayerVersions layerVersionsForCatalog(const std::string& catalogId, Number version,
                                                  const Text& billingTag) = 0;
    virtual VersionInfos listVersions(const std::string& catalogId, std::int64_t startVersion, std::int64_t endVersion,
                                      const Text& billingTag) = 0;
    virtual VersionResponse minimumVersion(const std::string& catalogId, const Text& billingTag) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
