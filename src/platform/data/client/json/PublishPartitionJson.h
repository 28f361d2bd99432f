#pragma once

#include <string>
#include <vector>

#include "platform/data/client/model/Publication.h"
#include "platform/data/client/model/PublishPartition.h"

// The partition list that a publication upload and an ingestion send: commit partitions by their data handle,
// stream partitions with their payload in standard, padded Base64.
namespace ostrel::platform::data::client::PublishPartitionJson {

model::PublicationPartition toPublicationPartition(const model::PublishPartition& partition);

// {"partitions":[...]} in input order, compact, absent values left out.
std::string marshal(const std::vector<model::PublishPartition>& partitions);

}  // namespace ostrel::platform::data::client::PublishPartitionJson
