#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/client/model/IndexValue.h"

// The partitions that the publish, ingest and index clients send, and the index rows that the index client reads
// back (the smallest form of the facade's records that these clients need).
namespace ostrel::platform::data::client::model {

// Index field name to value, and metadata key to value.
using IndexFields = std::map<std::string, IndexValue>;
using IndexMetadata = std::map<std::string, std::string>;

// A partition whose payload is already stored under `dataHandle`, ready to be committed or indexed.
struct CommitPartitionImpl {
    std::string partition;
    std::string layer;
    std::string dataHandle;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::int64_t> timestamp;
    std::optional<IndexFields> fields;
    std::optional<IndexMetadata> metadata;
    bool operator==(const CommitPartitionImpl&) const = default;
};

// A partition for a stream layer with its payload inline.
struct StreamPublishPartition {
    std::string partition;
    std::string layer;
    std::vector<std::byte> data;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::int64_t> timestamp;
    bool operator==(const StreamPublishPartition&) const = default;
};

// Exactly the two kinds of partition that a publication or an ingestion carries.
using PublishPartition = std::variant<CommitPartitionImpl, StreamPublishPartition>;

// The row that an index write sends.
using IndexingPartition = CommitPartitionImpl;

// An index row read back from an index query.
struct IndexPartitionImpl {
    std::string layer;
    std::string dataHandle;
    std::optional<IndexFields> fields;
    std::optional<IndexMetadata> metadata;
    std::optional<std::int64_t> timestamp;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    bool operator==(const IndexPartitionImpl&) const = default;
};
using IndexPartition = IndexPartitionImpl;

// The part ids of an index layer, in the server's order.
struct IndexPartsImpl {
    std::vector<std::string> parts;
    bool operator==(const IndexPartsImpl&) const = default;
};
using IndexParts = IndexPartsImpl;

}  // namespace ostrel::platform::data::client::model
