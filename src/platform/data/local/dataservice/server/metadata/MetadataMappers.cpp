#include "platform/data/local/dataservice/server/metadata/MetadataMappers.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

VersionInfo MetadataMappers::versionInfoMapper(const Metadata::VersionInfo& info) {
    VersionInfo out;
    out.dependencies.reserve(info.dependencies.size());
    for (const auto& dependency : info.dependencies) out.dependencies.push_back(dependencyMapper(dependency));
    out.partitionCounts = info.partitionCounts;
    out.timestamp = Metadata::toMillis(info.version.timestamp);
    out.version = info.version.version;
    return out;
}

LayerVersion MetadataMappers::layerVersionMapper(const Metadata::LayerVersion& layerVersion) {
    return {layerVersion.layer, layerVersion.version, Metadata::toMillis(layerVersion.timestamp)};
}

VersionDependency MetadataMappers::dependencyMapper(const Metadata::Dependency& dependency) {
    return {dependency.direct, dependency.zri.toString(), dependency.version};
}

std::function<Partition(const MetadataMappers::Metadata::Partition&)> MetadataMappers::partitionMapper(
    const std::set<std::string>& additionalFields) {
    const bool checksum = additionalFields.count("checksum") > 0;
    const bool crc = additionalFields.count("crc") > 0;
    const bool compressedDataSize = additionalFields.count("compressedDataSize") > 0;
    const bool dataSize = additionalFields.count("dataSize") > 0;
    return [=](const Metadata::Partition& stored) {
        Partition out;
        if (checksum) out.checksum = stored.checksum();
        if (crc) out.crc = stored.crc();
        if (compressedDataSize) out.compressedDataSize = stored.compressedSize();
        out.dataHandle = stored.handle().value_or("");
        if (dataSize) out.dataSize = stored.size();
        out.layer = stored.layer();
        out.partition = stored.partition();
        out.partitionType = "reference";
        out.version = stored.version();
        return out;
    };
}

Partitions MetadataMappers::partitions(const std::vector<Metadata::Partition>& rows,
                                       const std::set<std::string>& additionalFields) {
    const auto toPartition = partitionMapper(additionalFields);
    Partitions out;
    out.partitions.reserve(rows.size());
    for (const auto& row : rows) out.partitions.push_back(toPartition(row));
    return out;
}

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
