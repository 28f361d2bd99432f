#pragma once

#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/PublishPartition.h"
#include "platform/data/client/utils/PullSource.h"

namespace ostrel::platform::data::client::service::index {

// Reads one row of an index query answer: "id" (required text), "size" (the compressed size when the layer is
// compressed, else the data size), "checksum", "crc", "timestamp", "metadata" (a string holding a JSON object of
// strings; any other JSON kind gives no metadata), and one top-level member per index definition. A definition
// whose member is missing or of another JSON kind gets EmptyIndexValue of its type. Failures are
// base::json::JsonRecordException naming the member.
struct IndexPartitionDeserializer {
    std::string layerId;
    bool useCompression = false;
    std::vector<model::IndexDefinition> indexDefinitions;

    model::IndexPartition read(const boost::json::value& json) const;
};

// Reads one element of a parts answer: its required text "partId".
struct IndexPartsDeserializer {
    std::string read(const boost::json::value& json) const;
};

// A pull stream of index rows: `next` gives the next one, or nothing at the end; it throws the failure that ended
// the answer. It is run once.
using IndexPartitionSource = PullSource<model::IndexPartition>;

namespace IndexParser {

// The rows of the "data" array of a query answer body, read as they are pulled; other members are skipped. A body
// that is not JSON fails with the incremental reader's failure, which names `description`.
std::unique_ptr<IndexPartitionSource> parse(base::runtime::SourcePtr body, std::string description,
                                            IndexPartitionDeserializer deserializer);

}  // namespace IndexParser

namespace IndexPartsParser {

// The part ids of the "parts" array of a parts answer body, in order.
std::vector<std::string> parse(base::runtime::SourcePtr body, std::string description);

}  // namespace IndexPartsParser

}  // namespace ostrel::platform::data::client::service::index
