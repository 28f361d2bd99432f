#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/client/model/Partition.h"

namespace ostrel::platform::data::client {

// One page of partitions: its partitions in the order of its "partitions" array and its first string "next", if any;
// other members are ignored.
struct PartitionPage {
    std::vector<model::Partition> partitions;
    std::optional<std::string> next;
};

namespace PartitionPageParser {

// Parses a page body. A content type other than application/json fails with DataClientException "The request's
// Content-Type '<type>' is not supported. Expected: application/json"; a value outside a top-level object (an array
// body) with DataClientException "Json parse error: unexpected token (,<value>)"; malformed JSON
// with DataClientRetriableException "Error parsing json response for <description>, invalid json: ..."; an element
// that is no partition with the partition reader's JsonRecordException.
PartitionPage parsePrematerialized(base::runtime::SourcePtr body, const std::optional<std::string>& contentType,
                                   const std::optional<std::string>& description);

}  // namespace PartitionPageParser

}  // namespace ostrel::platform::data::client
