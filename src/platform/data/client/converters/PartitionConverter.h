#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/client/facade/IndexPartition.h"
#include "platform/data/client/facade/NewPartition.h"
#include "platform/data/client/model/Partition.h"
#include "platform/data/client/service/stream/StreamMessage.h"

namespace ostrel::platform::data::client::converters {

using Bytes = std::vector<std::byte>;

// A stored partition as the engines read it and the commands receive it: a listed partition of a versioned or
// volatile layer, an index row, or a stream message (embedded or referring to a blob).
using StoredPartition = std::variant<model::ReferencePartition, facade::IndexPartition,
                                     std::shared_ptr<const service::stream::StreamPartitionMessage>>;

// The layer id of the partition.
const std::string& layerOf(const StoredPartition& partition);
// The partition's name: its id, the empty text for an index row, the message metadata's id for a stream message.
std::string partitionName(const StoredPartition& partition);
// Whether its payload is gone: a listed partition without data handle; index rows and stream messages never are.
bool isDeleted(const StoredPartition& partition);
// The record's text form ("ReferencePartition(...)", "IndexPartitionImpl(...)", "StreamEmbeddedPartitionMessage(...)").
std::string toString(const StoredPartition& partition);

// Turns the payload of a stored partition into the bytes handed to the caller (JSON text for the protobuf decoder).
// Stateless; may be called from several threads at once.
class PartitionDecoder {
public:
    virtual ~PartitionDecoder() = default;
    virtual Bytes decode(const StoredPartition& partition, const Bytes& payload) const = 0;
};

// Turns a partition to write into the partition actually written (its data converted). Stateless; may be called from
// several threads at once. An encoder that cannot convert a payload kind throws rather than hand it on unconverted.
class PartitionEncoder {
public:
    virtual ~PartitionEncoder() = default;
    virtual facade::NewPartition encode(const facade::NewPartition& partition) const = 0;
};

// Both directions.
class PartitionConverter : public PartitionDecoder, public PartitionEncoder {};

}  // namespace ostrel::platform::data::client::converters
