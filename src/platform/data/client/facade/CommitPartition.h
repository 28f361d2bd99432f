#pragma once

#include <cstddef>
#include <string>

#include "platform/data/client/model/PublishPartition.h"
#include "platform/data/client/service/index/IndexingPartitionSource.h"

namespace ostrel::platform::data::client::facade {

// The record that commits one partition's metadata to a batch or index publication: its payload is already stored
// under `dataHandle`. One value type serves both forms of the facade and the publish, ingest and index clients.
using CommitPartition = model::CommitPartitionImpl;

// A pull stream of commit partitions (the index client's row stream: a list, or a bounded channel fed by a
// producer).
using CommitPartitionSource = service::index::IndexingPartitionSource;
using CommitPartitionList = service::index::IndexingPartitionList;
using CommitPartitionChannel = service::index::IndexingPartitionChannel;

// "CommitPartition(<partition>,<layer>,<dataHandle>,<checksum>,...)": the ten fields in order, an absent one as
// "None", a present optional as "Some(<value>)".
std::string toString(const CommitPartition& partition);

}  // namespace ostrel::platform::data::client::facade

template <>
struct std::hash<ostrel::platform::data::client::facade::CommitPartition> {
    std::size_t operator()(const ostrel::platform::data::client::facade::CommitPartition& p) const noexcept;
};
