/*
 * Builds an index row from the values every row has, and renders index rows and part lists as
 * one-line text by way of the model's text helpers.
 */
#include "platform/data/client/facade/IndexPartition.h"

#include <utility>

#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::data::client::facade {

IndexPartition IndexPartitionOps::apply(std::string layer, std::string dataHandle,
                                        std::optional<model::IndexFields> fields,
                                        std::optional<model::IndexMetadata> metadata,
                                        std::optional<std::int64_t> timestamp) {
    IndexPartition p;
    p.layer = std::move(layer);
    p.dataHandle = std::move(dataHandle);
    p.fields = std::move(fields);
    p.metadata = std::move(metadata);
    p.timestamp = timestamp;
    return p;
}

// The text is for reading, not for parsing back: layer and handle are appended without quoting, so
// a comma inside them looks like a field break. A row of layer "a" and handle "h" with nothing
// else set gives "a,h" followed by seven times "None".
std::string toString(const IndexPartition& p) {
    return "IndexPartitionImpl(" + p.layer + "," + p.dataHandle + "," + model::toText(p.fields) + "," +
           model::toText(p.metadata) + "," + model::toText(p.timestamp) + "," + model::toText(p.checksum) + "," +
           model::toText(p.crc) + "," + model::toText(p.dataSize) + "," + model::toText(p.compressedDataSize) + ")";
}

std::string toString(const IndexParts& parts) {
    return "IndexPartsImpl(" + model::toText(parts.parts) + ")";
}

std::string toString(const QueryParts& parts) {
    return "QueryPartsImpl(" + model::toText(parts.parts) + ")";
}

}  // namespace ostrel::platform::data::client::facade
