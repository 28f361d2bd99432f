#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/metadata/MetadataRecords.h"

// The answer bodies of the local query API, keys in their written order; an empty optional is left out.
namespace ostrel::platform::data::local::dataservice::server::query {

// The partitions by id are the metadata API's records.
using Partition = metadata::Partition;
using Partitions = metadata::Partitions;

// What a partition of the index shows before its key and version: the data handle and the fields asked for.
struct QuadFields {
    std::optional<std::string> additionalMetadata;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> compressedDataSize;
    std::string dataHandle;
    std::optional<std::int64_t> dataSize;
    bool operator==(const QuadFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(QuadFields, (), (additionalMetadata, checksum, crc, compressedDataSize, dataHandle, dataSize))

// One partition of an ancestor tile; `partition` is the ancestor's long key in decimal.
struct ParentQuad : QuadFields {
    std::string partition;
    std::int64_t version = 0;
    bool operator==(const ParentQuad&) const = default;
};
BOOST_DESCRIBE_STRUCT(ParentQuad, (QuadFields), (partition, version))

// One partition of the tile ("1") or of a descendant (4^d + its place below the tile in long-key order).
struct SubQuad : QuadFields {
    std::string subQuadKey;
    std::int64_t version = 0;
    bool operator==(const SubQuad&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubQuad, (QuadFields), (subQuadKey, version))

// The quad-tree index around one tile.
struct Index {
    std::vector<ParentQuad> parentQuads;
    std::vector<SubQuad> subQuads;
    bool operator==(const Index&) const = default;
};
BOOST_DESCRIBE_STRUCT(Index, (), (parentQuads, subQuads))

}  // namespace ostrel::platform::data::local::dataservice::server::query
