#include "platform/data/client/facade/IndexPartition.h"

#include <utility>

namespace ostrel::platform::data::client::facade {

namespace {

std::string text(const std::string& s) {
    return s;
}
std::string text(std::int64_t n) {
    return std::to_string(n);
}
std::string text(const model::IndexValue& v) {
    return v.toString();
}

template <class K, class V>
std::string text(const std::map<K, V>& m) {
    std::string out = "Map(";
    bool first = true;
    for (const auto& [k, v] : m) {
        if (!first) out += ", ";
        out += text(k) + " -> " + text(v);
        first = false;
    }
    return out + ")";
}

template <class T>
std::string text(const std::optional<T>& o) {
    return o ? "Some(" + text(*o) + ")" : "None";
}

std::string listText(const std::vector<std::string>& parts) {
    std::string out = "List(";
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out + ")";
}

}  // namespace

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

std::string toString(const IndexPartition& p) {
    return "IndexPartitionImpl(" + p.layer + "," + p.dataHandle + "," + text(p.fields) + "," + text(p.metadata) + "," +
           text(p.timestamp) + "," + text(p.checksum) + "," + text(p.crc) + "," + text(p.dataSize) + "," +
           text(p.compressedDataSize) + ")";
}

std::string toString(const IndexParts& parts) {
    return "IndexPartsImpl(" + listText(parts.parts) + ")";
}

std::string toString(const QueryParts& parts) {
    return "QueryPartsImpl(" + listText(parts.parts) + ")";
}

}  // namespace ostrel::platform::data::client::facade
