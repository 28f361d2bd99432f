#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/model/Partition.h"
#include "platform/data/client/model/PublishPartition.h"

// The index-layer records of the read side: an index row as a query returns it, and the part tokens of an index
// layer or of a versioned layer's listing. The records are the clients' own (plain values); these are their derived
// members and text forms.
namespace ostrel::platform::data::client::facade {

using IndexPartition = model::IndexPartitionImpl;
using IndexParts = model::IndexPartsImpl;
using QueryParts = model::QueryParts;

namespace IndexPartitionOps {

// An index row has no partition id and is never a deletion.
inline std::string partition(const IndexPartition&) {
    return {};
}
inline bool isDeleted(const IndexPartition&) {
    return false;
}

// Built from the five values every row has; the checksum, crc and sizes absent.
IndexPartition apply(std::string layer, std::string dataHandle, std::optional<model::IndexFields> fields,
                     std::optional<model::IndexMetadata> metadata, std::optional<std::int64_t> timestamp);

}  // namespace IndexPartitionOps

// "IndexPartitionImpl(<layer>,<dataHandle>,...)": the record name and its fields in declaration order, absent
// values as "None".
std::string toString(const IndexPartition& partition);
// "IndexPartsImpl(List(a, b))"
std::string toString(const IndexParts& parts);
// "QueryPartsImpl(List(a, b))"
std::string toString(const QueryParts& parts);

}  // namespace ostrel::platform::data::client::facade
