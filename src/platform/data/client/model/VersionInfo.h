#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zri/ZRI.h"

// A catalog's versions as the metadata API reports them. Times are milliseconds since the epoch.
namespace ostrel::platform::data::client::model {

// A dependency of a catalog version on a version of another catalog.
struct VersionDependency {
    zri::ZRI zri;
    std::int64_t version = 0;
    bool direct = false;
    bool operator==(const VersionDependency&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionDependency, (), (zri, version, direct))

struct VersionInfo {
    std::int64_t version = 0;
    std::int64_t timestamp = 0;
    std::vector<VersionDependency> dependencies;
    std::map<std::string, std::int64_t> partitionCounts;  // partitions per layer id
    bool operator==(const VersionInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionInfo, (), (version, timestamp, dependencies, partitionCounts))

struct VersionInfos {
    std::vector<VersionInfo> versions;
    bool operator==(const VersionInfos&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionInfos, (), (versions))

// The latest or the minimum version of a catalog.
struct VersionResponse {
    std::int64_t version = 0;
    bool operator==(const VersionResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionResponse, (), (version))

struct LayerVersion {
    std::string layer;
    std::int64_t version = 0;
    std::int64_t timestamp = 0;
    bool operator==(const LayerVersion&) const = default;
};
BOOST_DESCRIBE_STRUCT(LayerVersion, (), (layer, version, timestamp))

// The versions of all layers at one catalog version.
struct LayerVersions {
    std::int64_t version = 0;
    std::vector<LayerVersion> layerVersions;
    bool operator==(const LayerVersions&) const = default;
};
BOOST_DESCRIBE_STRUCT(LayerVersions, (), (version, layerVersions))

}  // namespace ostrel::platform::data::client::model
