#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/utils/PullSource.h"

namespace ostrel::platform::data::client {

// The whole (small) blob, its chunks in arrival order: sent as one single upload.
struct SingleDataChunk {
    std::vector<base::runtime::Chunk> parts;
    bool operator==(const SingleDataChunk&) const = default;
};

// One part of a multipart upload, in arrival order.
struct MultiDataChunk {
    base::runtime::Chunk part;
    bool operator==(const MultiDataChunk&) const = default;
};

// An element of the single-or-multipart decision (the byte chunk type of the runtime already holds the name Chunk).
using DataChunk = std::variant<SingleDataChunk, MultiDataChunk>;

using DataChunkSource = PullSource<DataChunk>;
using DataChunkSourcePtr = std::unique_ptr<DataChunkSource>;

// Decides between a single and a multipart upload: one SingleDataChunk when the input ends below
// `useMultiPartUploadFrom` bytes and the catalog has fewer than two regions, else one MultiDataChunk per input chunk.
// Holds at most the bytes below the threshold.
class SingleMultiDataStage {
public:
    SingleMultiDataStage(std::int32_t useMultiPartUploadFrom, std::set<model::Region> regions);
    DataChunkSourcePtr apply(base::runtime::SourcePtr upstream) const;
    std::int32_t useMultiPartUploadFrom() const { return useMultiPartUploadFrom_; }
    const std::set<model::Region>& regions() const { return regions_; }

private:
    std::int32_t useMultiPartUploadFrom_;
    std::set<model::Region> regions_;
};

}  // namespace ostrel::platform::data::client
