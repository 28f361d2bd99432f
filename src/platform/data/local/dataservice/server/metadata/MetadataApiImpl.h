#pragma once

#include <memory>
#include <string>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/metadata/MetadataApi.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

// The metadata API over the service's catalogs: each operation opens its catalog, reads a part identifier back
// (before the store is asked), calls one operation of the catalog's metadata store, which checks the layer, its
// type and the versions, and maps the answer. Holds no state of its own.
class MetadataApiImpl final : public MetadataApi {
public:
    explicit MetadataApiImpl(std::shared_ptr<db::CatalogMount> catalogs);

    Partitions getChanges(const std::string& catalogId, const std::string& layerId, Number startVersion,
                          Number endVersion, Number sinceTime, const Text& part,
                          const std::set<std::string>& additionalFields, const Text& range,
                          const Text& billingTag) override;
    PartsResponse getChangesParts(const std::string& catalogId, const std::string& layerId,
                                  std::int32_t numRequestedParts) override;
    Partitions getPartitions(const std::string& catalogId, const std::string& layerId, Number version, const Text& part,
                             const std::set<std::string>& additionalFields, const Text& range, const Text& billingTag,
                             std::optional<std::int32_t> limit) override;
    base::runtime::SourcePtr streamPartitions(const std::string& catalogId, const std::string& layerId, Number version,
                                              const Text& part, const std::set<std::string>& additionalFields) override;
    PartsResponse getPartitionsParts(const std::string& catalogId, const std::string& layerId,
                                     std::int32_t numRequestedParts) override;
    VersionResponse latestVersion(const std::string& catalogId, Number startVersion, const Text& billingTag) override;
    LayerVersions layerVersionsForCatalog(const std::string& catalogId, Number version,
                                          const Text& billingTag) override;
    VersionInfos listVersions(const std::string& catalogId, std::int64_t startVersion, std::int64_t endVersion,
                              const Text& billingTag) override;
    VersionResponse minimumVersion(const std::string& catalogId, const Text& billingTag) override;

private:
    // Both parts listings cut the same id ranges; only the listing name in the identifiers differs.
    PartsResponse getParts(const char* api, const std::string& catalogId, const std::string& layerId,
                           std::int32_t numRequestedParts);

    std::shared_ptr<db::CatalogMount> catalogs_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
