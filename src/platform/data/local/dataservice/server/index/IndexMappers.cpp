#include "platform/data/local/dataservice/server/index/IndexMappers.h"

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::server::index {

namespace {

using StoreIndex = db::model::Index;

StoreIndex::RawValue rawValue(const Value& field) {
    return std::visit([](const auto& raw) { return StoreIndex::RawValue(raw); }, field.value);
}

boost::json::value jsonOf(const StoreIndex::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return boost::json::string(*text);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    return std::get<bool>(value);
}

}  // namespace

std::function<IndexMappers::StoredRow(const Index&)> IndexMappers::indexToPartitionMapper(
    const Definitions& definitions, StoreIndex::Instant timestamp) {
    return [definitions, timestamp](const Index& index) {
        if (!index.id) throw common::NoSuchElementException("None.get");
        std::optional<std::string> metadata;
        if (index.metadata) {
            boost::json::object object;
            for (const auto& [key, value] : *index.metadata) object.insert_or_assign(key, value);
            metadata = base::json::writeCompactInOrder(object);
        }
        std::map<std::string, StoreIndex::IndexValue> fields;
        for (const auto& [name, value] : index.fields) {
            const auto definition = definitions.find(name);
            if (definition == definitions.end()) throw common::NoSuchElementException("key not found: " + name);
            fields.insert_or_assign(name, definition->second.valueOf(rawValue(value)));
        }
        // The store row checks the same, but lets an empty checksum pass: a client's present checksum must not be.
        db::model::Validators::validateUUID(*index.id);
        if (index.checksum) db::model::Validators::validateHexString(*index.checksum);
        return StoredRow(*index.id, index.size, index.checksum, index.crc, std::move(metadata), timestamp,
                         std::move(fields));
    };
}

boost::json::object IndexMappers::partitionToMapMapper(const StoredRow& row) {
    boost::json::object map;
    map.insert_or_assign("id", row.id());
    if (row.size()) map.insert_or_assign("size", *row.size());
    if (row.checksum()) map.insert_or_assign("checksum", *row.checksum());
    if (row.crc()) map.insert_or_assign("crc", *row.crc());
    if (row.metadata()) map.insert_or_assign("metadata", *row.metadata());
    map.insert_or_assign("timestamp", row.timestamp().time_since_epoch().count());
    for (const auto& [name, value] : row.fields()) map.insert_or_assign(name, jsonOf(value.value()));
    return map;
}

}  // namespace ostrel::platform::data::local::dataservice::server::index
