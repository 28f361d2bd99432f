#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/utils/PullSource.h"

// The partition records of the metadata and query APIs (the smallest form of the facade's records that these
// clients fill), and the pull stream in which listings are handed on.
namespace ostrel::platform::data::client::model {

// A position in a stream layer.
struct CheckpointMark {
    std::string kafkaPartitionId;
    std::int64_t offset = 0;
    bool operator==(const CheckpointMark&) const = default;
};
BOOST_DESCRIBE_STRUCT(CheckpointMark, (), (kafkaPartitionId, offset))

// One partition as the metadata and query APIs describe it; an empty data handle marks a deleted partition.
struct ReferencePartition {
    std::int64_t version = 0;
    std::string partition;
    std::string layer;
    std::string dataHandle;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::string> additionalMetadata;
    std::optional<std::int64_t> timestamp;
    std::optional<CheckpointMark> checkpoint;

    bool isDeleted() const { return dataHandle.empty(); }
    bool operator==(const ReferencePartition&) const = default;
};
BOOST_DESCRIBE_STRUCT(ReferencePartition, (),
                      (version, partition, layer, dataHandle, checksum, crc, dataSize, compressedDataSize,
                       additionalMetadata, timestamp, checkpoint))

using Partition = ReferencePartition;

// The part identifiers of one layer's partitions or changes, opaque to the client, in the server's order.
struct QueryParts {
    std::vector<std::string> parts;
    const std::vector<std::string>& getParts() const { return parts; }
    bool operator==(const QueryParts&) const = default;
};
BOOST_DESCRIBE_STRUCT(QueryParts, (), (parts))

// A pull stream of partitions: `next` gives the next one, or nothing at the end. It may block while the bytes of
// the next partition arrive, and it throws the failure that ended the listing. It is run once.
using PartitionSource = PullSource<Partition>;

}  // namespace ostrel::platform::data::client::model
