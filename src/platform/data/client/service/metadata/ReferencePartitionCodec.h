#pragma once

#include <optional>

#include "platform/data/client/model/Partition.h"
#include "platform/data/client/service/metadata/PullJsonReader.h"

namespace ostrel::platform::data::client::service::metadata {

using model::CheckpointMark;
using model::ReferencePartition;

// The pull decoder of one partition object of a listing: no tree, keys compared in place, unknown members skipped
// unread. "version", "partition", "layer" and "dataHandle" are required; null on an optional key means absent; a
// key seen twice, a missing required key and every malformed value fail with JsonParseException. Stateless.
class ReferencePartitionCodec {
public:
    // `defaultValue` is what a JSON null in place of the object would give; with none, null is refused like any
    // other non-object.
    ReferencePartition decodeValue(PullJsonReader& reader, const std::optional<ReferencePartition>& defaultValue) const;
    std::optional<ReferencePartition> nullValue() const { return std::nullopt; }
};

}  // namespace ostrel::platform::data::client::service::metadata
