#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/model/PublishPartition.h"

// The wire forms of the index writes.
namespace ostrel::platform::data::client::service::index {

// One index row: "size" is the compressed size when known, else the data size.
struct RawIndexingPartition {
    std::string id;
    std::optional<model::IndexFields> fields;
    std::optional<model::IndexMetadata> metadata;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> size;

    static RawIndexingPartition from(const model::IndexingPartition& p) {
        return {p.dataHandle, p.fields, p.metadata,
                p.checksum,   p.crc,    p.compressedDataSize ? p.compressedDataSize : p.dataSize};
    }
};
BOOST_DESCRIBE_STRUCT(RawIndexingPartition, (), (id, fields, metadata, checksum, crc, size))

// One update: rows to add, data handles of rows to remove, and whether the service also deletes the removed rows'
// stored payloads.
struct RawUpdateIndexingPartition {
    std::vector<RawIndexingPartition> additions;
    std::vector<std::string> removals;
    bool deleteBlob = false;
};
BOOST_DESCRIBE_STRUCT(RawUpdateIndexingPartition, (), (additions, removals, deleteBlob))

}  // namespace ostrel::platform::data::client::service::index
