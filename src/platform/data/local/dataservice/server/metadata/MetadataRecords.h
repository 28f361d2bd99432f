#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/model/Partition.h"
#include "platform/data/client/model/VersionInfo.h"

// The answer bodies of the local metadata API, keys in their written order; an empty optional is left out. Times
// are milliseconds since 1970-01-01T00:00:00Z. `Partition` and `Partitions` are also the query API's.
namespace ostrel::platform::data::local::dataservice::server::metadata {

// The latest or minimum version, and one layer's version: the same records as the data client reads.
using VersionResponse = client::model::VersionResponse;
using LayerVersion = client::model::LayerVersion;

struct VersionDependency {
    bool direct = false;
    std::string zri;
    std::int64_t version = 0;
    bool operator==(const VersionDependency&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionDependency, (), (direct, zri, version))

struct VersionInfo {
    std::vector<VersionDependency> dependencies;
    std::optional<std::map<std::string, std::int64_t>> partitionCounts;
    std::int64_t timestamp = 0;
    std::int64_t version = 0;
    bool operator==(const VersionInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionInfo, (), (dependencies, partitionCounts, timestamp, version))

struct VersionInfos {
    std::vector<VersionInfo> versions;
    bool operator==(const VersionInfos&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionInfos, (), (versions))

struct LayerVersions {
    std::vector<LayerVersion> layerVersions;
    std::int64_t version = 0;
    bool operator==(const LayerVersions&) const = default;
};
BOOST_DESCRIBE_STRUCT(LayerVersions, (), (layerVersions, version))

// One partition's metadata; `version` is -1 for a partition of a volatile layer.
struct Partition {
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::string> dataHandle;
    std::optional<std::int64_t> dataSize;
    std::string layer;
    std::string partition;
    std::optional<std::string> partitionType;
    std::int64_t version = 0;
    bool operator==(const Partition&) const = default;
};
BOOST_DESCRIBE_STRUCT(Partition, (),
                      (checksum, crc, compressedDataSize, dataHandle, dataSize, layer, partition, partitionType,
                       version))

struct Partitions {
    std::vector<Partition> partitions;
    bool operator==(const Partitions&) const = default;
};
BOOST_DESCRIBE_STRUCT(Partitions, (), (partitions))

// Part identifiers, in the ascending order of the id ranges they cover.
using PartsResponse = client::model::QueryParts;

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
