/*
 * Turns the streamed JSON answers of index queries and parts requests into rows and part ids. The
 * streaming parser yields values labelled with a member name; the row source picks those under
 * "data" and converts one per pull, while the parts parser collects those under "parts" before it
 * returns. Reading is strict for a row's fixed members, which throw on a wrong kind except as
 * noted for metadata, and lenient for the layer's own index fields, which become typed empty
 * values.
 */
#include "platform/data/client/service/index/IndexPartitionDeserializer.h"

#include <boost/json/object.hpp>
#include <limits>

#include "base/json/JsonRecords.h"
#include "platform/data/client/json/StreamingJsonParser.h"

namespace ostrel::platform::data::client::service::index {

namespace {

using base::json::JsonRecordException;

// Gives a value only for a JSON integer that fits a signed 64-bit number. A null pointer, a
// fraction such as 1.5 and 9223372036854775808, one above the maximum, all give nothing; callers
// decide whether that is a failure.
std::optional<std::int64_t> integer(const boost::json::value* v) {
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(v->as_uint64());
    }
    return std::nullopt;
}

// An optional member of one JSON kind: absent or null is nothing, another kind fails.
std::optional<std::string> text(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) throw JsonRecordException(key, "expected a string");
    return std::string(v->as_string());
}

// Unlike an index field, a present member that `integer` cannot convert throws here instead of
// counting as empty.
std::optional<std::int64_t> number(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    if (!v || v->is_null()) return std::nullopt;
    auto n = integer(v);
    if (!n) throw JsonRecordException(key, "expected an integer");
    return n;
}

// The member is JSON inside a string, so it is parsed a second time. The text {"a":"b"} gives one
// entry and {} gives an empty map, which differs from no metadata; {"a":1} throws, since one
// non-string value fails the whole member.
std::optional<model::IndexMetadata> metadata(const boost::json::object& o) {
    const auto* v = o.if_contains("metadata");
    if (!v || !v->is_string()) return std::nullopt;
    boost::json::value parsed;
    try {
        parsed = base::json::parseJson(std::string_view(v->as_string()));
    } catch (const std::exception& e) {
        // Rethrown as a record failure so that the caller learns which member held the bad text.
        throw JsonRecordException("metadata", std::string("not a JSON object of strings: ") + e.what());
    }
    if (!parsed.is_object()) throw JsonRecordException("metadata", "not a JSON object of strings");
    model::IndexMetadata out;
    for (const auto& [key, value] : parsed.as_object()) {
        if (!value.is_string()) throw JsonRecordException("metadata", "not a JSON object of strings");
        out.emplace(std::string(key), std::string(value.as_string()));
    }
    return out;
}

// Never throws for a mismatched kind: an Int definition given "7" as a string yields the empty
// value of type Int. JSON null ends the same way, as it passes none of the kind checks.
model::IndexValue fieldValue(const model::IndexDefinition& d, const boost::json::value* v) {
    using model::IndexType;
    const model::IndexValue empty = model::EmptyIndexValue{d.indexType};
    // Decided before the null check because only presence matters for this type: a member of
    // whatever kind, even JSON null, gives UnsupportedIndexValue.
    if (d.indexType == IndexType::Unsupported) return v ? model::IndexValue(model::UnsupportedIndexValue{}) : empty;
    if (!v) return empty;
    switch (d.indexType) {
        case IndexType::Bool:
            return v->is_bool() ? model::IndexValue(model::BooleanIndexValue{v->as_bool()}) : empty;
        case IndexType::String:
            return v->is_string() ? model::IndexValue(model::StringIndexValue{std::string(v->as_string())}) : empty;
        case IndexType::Int:
            if (auto n = integer(v)) return model::IntIndexValue{*n};
            return empty;
        case IndexType::TimeWindow:
            if (auto n = integer(v)) return model::TimeWindowIndexValue{*n};
            return empty;
        case IndexType::OstrelTile:
            if (auto n = integer(v)) return model::OstrelTileIndexValue{*n};
            return empty;
        case IndexType::Unsupported:
            break;
    }
    return empty;
}

class RowSource final : public IndexPartitionSource {
public:
    RowSource(std::unique_ptr<LabeledValueSource> values, IndexPartitionDeserializer deserializer)
        : values_(std::move(values)), deserializer_(std::move(deserializer)) {}
    // Pulls values until one is labelled "data", so a malformed row throws only when it is
    // reached, after earlier rows were already handed out.
    std::optional<model::IndexPartition> next() override {
        while (auto labeled = values_->next()) {
            if (labeled->name == "data") return deserializer_.read(labeled->value);
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<LabeledValueSource> values_;
    IndexPartitionDeserializer deserializer_;
};

}  // namespace

model::IndexPartition IndexPartitionDeserializer::read(const boost::json::value& json) const {
    if (!json.is_object()) throw JsonRecordException("", "an index row must be a JSON object");
    const auto& o = json.as_object();
    model::IndexPartition row;
    // The layer id comes from the deserializer's settings, not from the row's JSON.
    row.layer = layerId;
    const auto* id = o.if_contains("id");
    if (!id || !id->is_string()) throw JsonRecordException("id", "missing or not a string");
    row.dataHandle = std::string(id->as_string());
    // The size lands in just one of two fields: with compression on, a size of 120 sets
    // `compressedDataSize` and leaves `dataSize` untouched.
    const auto size = number(o, "size");
    (useCompression ? row.compressedDataSize : row.dataSize) = size;
    row.checksum = text(o, "checksum");
    row.crc = text(o, "crc");
    row.timestamp = number(o, "timestamp");
    row.metadata = metadata(o);
    model::IndexFields fields;
    // Each definition gets an entry, even when the row lacks its member. If two definitions share
    // a name, the later one's value stands.
    for (const auto& d : indexDefinitions) fields.insert_or_assign(d.name, fieldValue(d, o.if_contains(d.name)));
    row.fields = std::move(fields);
    return row;
}

std::string IndexPartsDeserializer::read(const boost::json::value& json) const {
    const auto* o = json.if_object();
    // An element that is not an object takes the same path as one without the member, so both fail
    // naming "partId".
    const auto* id = o ? o->if_contains("partId") : nullptr;
    if (!id || !id->is_string()) throw JsonRecordException("partId", "missing or not a string");
    return std::string(id->as_string());
}

std::unique_ptr<IndexPartitionSource> IndexParser::parse(base::runtime::SourcePtr body, std::string description,
                                                         IndexPartitionDeserializer deserializer) {
    return std::make_unique<RowSource>(StreamingJsonParser::flow(std::move(body), std::move(description)),
                                       std::move(deserializer));
}

// Drains the body before returning, so one bad element fails the call and no ids are returned. An
// answer without "parts" values gives an empty list.
std::vector<std::string> IndexPartsParser::parse(base::runtime::SourcePtr body, std::string description) {
    auto values = StreamingJsonParser::flow(std::move(body), std::move(description));
    std::vector<std::string> out;
    while (auto labeled = values->next()) {
        if (labeled->name == "parts") out.push_back(IndexPartsDeserializer{}.read(labeled->value));
    }
    return out;
}

}  // namespace ostrel::platform::data::client::service::index
