#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/server/metadata/MetadataRecords.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

// The store's metadata records as answer records. Times become milliseconds since 1970-01-01T00:00:00Z.
struct MetadataMappers {
    using Metadata = db::model::Metadata;

    // `partitionCounts` always present (an empty object when the version has none).
    static VersionInfo versionInfoMapper(const Metadata::VersionInfo& info);
    static LayerVersion layerVersionMapper(const Metadata::LayerVersion& layerVersion);
    static VersionDependency dependencyMapper(const Metadata::Dependency& dependency);
    // `dataHandle` always present (empty without one), `partitionType` "reference"; "checksum", "crc", "dataSize"
    // and "compressedDataSize" (exact names) add the stored value of that field.
    static std::function<Partition(const Metadata::Partition&)> partitionMapper(
        const std::set<std::string>& additionalFields);
    // Every row through partitionMapper, in order (the metadata and the query API answer alike).
    static Partitions partitions(const std::vector<Metadata::Partition>& rows,
                                 const std::set<std::string>& additionalFields);
};

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
