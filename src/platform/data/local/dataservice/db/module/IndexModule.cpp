/*
 * Gives an index layer its own SQL table and converts the layer's partitions to and from that
 * table's rows. A table description is built from the layer's field definitions, which are checked
 * and padded to four slots; the DDL, the insert statement and both row conversions then derive
 * from those slots, so they agree on column order. Stored definitions can be read back with their
 * index types, ready to describe the table again. The module's database steps are returned as
 * actions and do nothing until run on a connection, apart from the table lookup, which queries at
 * once.
 */
#include "platform/data/local/dataservice/db/module/IndexModule.h"

#include <set>
#include <stdexcept>

#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/module/CatalogSchema.h"

namespace ostrel::platform::data::local::dataservice::db::module {

using common::db::quoteIdentifier;
using common::db::Value;
using model::Index;

namespace {

// Field name and column name of the fixed columns. Their order sets row positions 0 to 5, on which
// partitionToTuple and partitionFromTuple rely with literal positions, so a change here must be
// made there too.
const std::array<std::pair<const char*, const char*>, 6> rowColumns{{{"id", "ID"},
                                                                     {"size", "SIZE"},
                                                                     {"checksum", "CHECKSUM"},
                                                                     {"crc", "CRC"},
                                                                     {"metadata", "METADATA"},
                                                                     {"timestamp", "TIMESTAMP"}}};

// Folds ASCII letters only and ignores the locale, which matches how SQLite compares column names.
std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<std::string> indexOptionalText(SQLite::Statement& row, int column) {
    if (row.getColumn(column).isNull()) return std::nullopt;
    return row.getColumn(column).getString();
}

std::optional<std::int64_t> optionalInteger(SQLite::Statement& row, int column) {
    if (row.getColumn(column).isNull()) return std::nullopt;
    return row.getColumn(column).getInt64();
}

}  // namespace

// Index tables.

IndexTable IndexTable::forLayer(const std::string& layerId, const Definitions& definitions) {
    // The names are checked before the count, so five definitions with one bad name report the
    // name.
    for (const auto& definition : definitions) model::Validators::validateIndexName(definition.first);
    // This limit also keeps the copy into the four-element array below within bounds.
    if (definitions.size() > 4) {
        throw std::invalid_argument("requirement failed: Invalid number of indexes (" +
                                    std::to_string(definitions.size()) + ". At most 4 indexes can be specified.");
    }
    // Names are ASCII here, so byte order is the order of UTF-16 code units.
    std::array<Slot, 4> fields{Slot{"", IndexType::Bool()}, Slot{"", IndexType::Bool()}, Slot{"", IndexType::Bool()},
                               Slot{"", IndexType::Bool()}};
    // The map iterates in name order, so the slots are sorted however the definitions were given.
    // Definitions for "b" and "a" give the slots a, b, __UNUSED_3__ and __UNUSED_4__, the number
    // being the slot's position counted from 1.
    std::size_t i = 0;
    for (const auto& definition : definitions) fields[i++] = definition;
    for (; i < 4; ++i) fields[i] = Slot{"__UNUSED_" + std::to_string(i + 1) + "__", IndexType::Bool()};
    // SQLite compares column names without regard to ASCII letter case.
    std::set<std::string> taken;
    // Seeding the set with the fixed columns makes one insert test cover both kinds of clash: a
    // field "size" folds to SIZE, which is taken, and "Ab" and "aB" both fold to AB. The padding
    // names take part as well.
    for (const auto& column : rowColumns) taken.insert(column.second);
    for (const auto& field : fields) {
        if (!taken.insert(upperCase(field.first)).second) {
            throw std::invalid_argument(
                "requirement failed: Index names must differ, ignoring letter case, from each other and from ID, "
                "SIZE, CHECKSUM, CRC, METADATA and TIMESTAMP, index name given: " +
                field.first);
        }
    }
    return IndexTable(indexTableName(layerId), std::move(fields));
}

// A slot field maps to a column of the same spelling, while a fixed field such as "id" maps to
// "ID". The second loop cannot overwrite a slot, because forLayer has refused names that match a
// fixed column in any letter case.
IndexTable::IndexTable(std::string name, std::array<Slot, 4> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {
    for (const auto& field : fields_) indexValues_[field.first] = field.first;
    for (const auto& column : rowColumns) indexValues_[column.first] = column.second;
}

// The lookup is case-sensitive. The returned reference points into this table's map, so it must
// not outlive the table.
const std::string& IndexTable::typedIndex(const std::string& name) const {
    const auto found = indexValues_.find(name);
    if (found == indexValues_.end()) {
        throw std::invalid_argument("Index definitions do not contain field [" + name + "]");
    }
    return found->second;
}

// Takes a column name as typedIndex returns it, matched with its letter case. Padding slots are
// found too and report Bool.
std::optional<IndexTable::IndexType> IndexTable::slotType(const std::string& column) const {
    for (const auto& field : fields_) {
        if (field.first == column) return field.second;
    }
    return std::nullopt;
}

// Every kind but String is held as an integer, bools included. SQLite does not enforce the 254 in
// VARCHAR(254).
std::string IndexTable::columnType(const IndexType& type) {
    return type.kind() == IndexType::Kind::String ? "VARCHAR(254)" : "INTEGER";
}

std::vector<std::string> IndexTable::columns() const {
    std::vector<std::string> out;
    for (const auto& column : rowColumns) out.emplace_back(column.second);
    for (const auto& field : fields_) out.push_back(field.first);
    return out;
}

// Must build the same names in the same order as createStatements. Bool slots are skipped, and
// with them the padding, so a layer without fields has just the TIMESTAMP and SIZE indexes.
std::vector<std::string> IndexTable::indexNames() const {
    std::vector<std::string> out;
    for (const auto& field : fields_) {
        if (field.second.kind() != IndexType::Kind::Bool) out.push_back("IDX_" + name_ + "_" + field.first);
    }
    out.push_back("IDX_" + name_ + "_TIMESTAMP");
    out.push_back("IDX_" + name_ + "_SIZE");
    return out;
}

// The table statement comes first because the indexes refer to it. It has no IF NOT EXISTS, so
// running it against an existing table fails.
std::vector<std::string> IndexTable::createStatements() const {
    const std::string table = quoteIdentifier(name_);
    std::string create = "CREATE TABLE " + table +
                         " (\"ID\" VARCHAR(254) PRIMARY KEY NOT NULL, \"SIZE\" INTEGER, \"CHECKSUM\" VARCHAR(254), "
                         "\"CRC\" VARCHAR(254), \"METADATA\" VARCHAR(254), \"TIMESTAMP\" TIMESTAMP NOT NULL";
    for (const auto& field : fields_) create += ", " + quoteIdentifier(field.first) + " " + columnType(field.second);
    std::vector<std::string> out{create + ")"};
    std::vector<std::string> indexed;
    for (const auto& field : fields_) {
        if (field.second.kind() != IndexType::Kind::Bool) indexed.push_back(field.first);
    }
    indexed.emplace_back("TIMESTAMP");
    indexed.emplace_back("SIZE");
    for (const auto& column : indexed) {
        out.push_back("CREATE INDEX " + quoteIdentifier("IDX_" + name_ + "_" + column) + " ON " + table + " (" +
                      quoteIdentifier(column) + ")");
    }
    return out;
}

// Names and marks come from one pass over columns(), so the statement takes ten values in the
// order partitionToTuple gives them. An ID already in the table violates the primary key and the
// insert fails.
std::string IndexTable::insertStatement() const {
    std::string names, marks;
    for (const auto& column : columns()) {
        names += (names.empty() ? "" : ", ") + quoteIdentifier(column);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quoteIdentifier(name_) + " (" + names + ") VALUES (" + marks + ")";
}

std::vector<Value> IndexTable::partitionToTuple(const Index::Partition& partition) const {
    std::vector<Value> tuple{partition.id(),
                             common::db::toValue(partition.size()),
                             common::db::toValue(partition.checksum()),
                             common::db::toValue(partition.crc()),
                             common::db::toValue(partition.metadata()),
                             std::int64_t{partition.timestamp().time_since_epoch().count()}};
    for (const auto& field : fields_) {
        const auto found = partition.fields().find(field.first);
        // A field that the partition lacks, which is the usual case for padding, still takes its
        // place as NULL; leaving it out would shift the later values to the wrong columns.
        if (found == partition.fields().end()) {
            tuple.emplace_back(nullptr);
            continue;
        }
        // The slot's column type decides the stored form; a value of another kind is refused.
        const Index::IndexValue value = field.second.valueOf(
            std::visit([](const auto& raw) -> Index::RawValue { return raw; }, found->second.value()));
        std::visit([&](const auto& column) { tuple.emplace_back(column); }, value.columnValue());
    }
    return tuple;
}

Index::Partition IndexTable::partitionFromTuple(SQLite::Statement& row) const {
    std::map<std::string, Index::IndexValue> values;
    for (int i = 0; i < 4; ++i) {
        // Slots follow the six fixed columns, so slot 0 is column 6 and slot 3 is column 9. A NULL
        // slot is left out of the map, which restores the absence that partitionToTuple wrote.
        const auto& column = row.getColumn(6 + i);
        if (column.isNull()) continue;
        const auto& [name, type] = fields_[static_cast<std::size_t>(i)];
        Index::RawValue raw;
        switch (type.kind()) {
            case IndexType::Kind::Bool:
                raw = column.getInt64() != 0;
                break;
            case IndexType::Kind::String:
                raw = column.getString();
                break;
            // The remaining kinds share the integer form; valueOf then gives the raw number its
            // meaning for the slot's type.
            default:
                raw = std::int64_t{column.getInt64()};
        }
        values.emplace(name, type.valueOf(raw));
    }
    return Index::Partition(row.getColumn(0).getString(), optionalInteger(row, 1), indexOptionalText(row, 2),
                            indexOptionalText(row, 3), indexOptionalText(row, 4),
                            Index::Instant(std::chrono::milliseconds(row.getColumn(5).getInt64())), std::move(values));
}

// The module.

common::db::Action<void> IndexModule::deleteIndexVolume(const std::string& layerId) const {
    // The statement is built now and captured as text, so the action does not refer to the module
    // when it runs. IF EXISTS lets it succeed for a layer whose table was never created, and the
    // definitions are still removed.
    const std::string drop = "DROP TABLE IF EXISTS " + database_.profile().quoteIdentifier(indexTableName(layerId));
    return [layerId, drop](common::db::Connection& connection) {
        connection.execute(drop);
        connection.execute("DELETE FROM \"INDEX_DEFINITION\" WHERE \"LAYER\" = ?", {layerId});
    };
}

// Without a layer id the filter is left off and the definitions of all layers are returned. The
// query sets no order, so callers must not rely on one.
common::db::Action<std::vector<std::tuple<std::string, std::string, Index::IndexType>>> IndexModule::readDefinitions(
    std::optional<std::string> layerId) {
    return [layerId](common::db::Connection& connection) {
        std::vector<std::tuple<std::string, std::string, Index::IndexType>> out;
        std::string sql =
            "SELECT \"LAYER\", \"NAME\", \"TYPE\", \"DURATION\", \"ZOOM_LEVEL\" FROM \"INDEX_DEFINITION\"";
        std::vector<Value> params;
        if (layerId) {
            sql += " WHERE \"LAYER\" = ?";
            params.emplace_back(*layerId);
        }
        connection.query(sql, params, [&](SQLite::Statement& row) {
            // DURATION and ZOOM_LEVEL are read as 64-bit integers but passed on as 32-bit ones.
            // NULL stays absent, and a value such as 2147483648 is refused, where a bare cast
            // would change it silently.
            const auto narrow = [&](int column) -> std::optional<std::int32_t> {
                const auto value = optionalInteger(row, column);
                if (!value) return std::nullopt;
                if (*value < INT32_MIN || *value > INT32_MAX) {
                    throw std::invalid_argument("Index definition parameter out of range: " + std::to_string(*value));
                }
                return static_cast<std::int32_t>(*value);
            };
            out.emplace_back(row.getColumn(0).getString(), row.getColumn(1).getString(),
                             Index::IndexType::apply(row.getColumn(2).getString(), narrow(3), narrow(4)));
        });
        return out;
    };
}

// The comparison with sqlite_master is case-sensitive although SQLite resolves table names without
// regard to case, so pass the name as it was created, for instance from indexTableName.
bool IndexModule::tableExists(common::db::Connection& connection, const std::string& table) {
    bool found = false;
    connection.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table},
                     [&](SQLite::Statement&) { found = true; });
    return found;
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
