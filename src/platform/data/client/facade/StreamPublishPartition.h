#pragma once

#include <cstddef>
#include <string>

#include "platform/data/client/model/PublishPartition.h"

namespace ostrel::platform::data::client::facade {

// A partition of a stream layer whose payload travels inside the request instead of being stored first; the other
// kind of publish partition is a CommitPartition. The payload is held by value: equality compares its bytes.
using StreamPublishPartition = model::StreamPublishPartition;

// An element of batch and stream publishing: a StreamPublishPartition or a CommitPartition.
using PublishPartition = model::PublishPartition;

// The layer and partition id of either kind.
const std::string& layerOf(const PublishPartition& partition);
const std::string& partitionOf(const PublishPartition& partition);

// "StreamPublishPartition(<partition>,<layer>,<n> bytes,<checksum>,...)": the eight fields in order, an absent
// optional as "None", a present one as "Some(<value>)"; the payload by its length.
std::string toString(const StreamPublishPartition& partition);

}  // namespace ostrel::platform::data::client::facade

template <>
struct std::hash<ostrel::platform::data::client::facade::StreamPublishPartition> {
    std::size_t operator()(const ostrel::platform::data::client::facade::StreamPublishPartition& p) const noexcept;
};
