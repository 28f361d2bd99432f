#pragma once

#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Index.h"

namespace ostrel::platform::data::local::dataservice::db::module {

// The table of one index layer's rows: ID, SIZE, CHECKSUM, CRC, METADATA, TIMESTAMP and four typed slots named
// after the layer's index fields (sorted by name, padded with bool slots "__UNUSED_<i>__").
class IndexTable {
public:
    using IndexType = model::Index::IndexType;
    using Slot = std::pair<std::string, IndexType>;
    using Definitions = std::map<std::string, IndexType>;

    // The table of a layer. Checks the names (a-z, A-Z, 0-9 and '_'), then the count (at most four), then that no
    // two columns differ only in letter case; each failure is a std::invalid_argument.
    static IndexTable forLayer(const std::string& layerId, const Definitions& definitions);

    const std::string& name() const { return name_; }
    const std::array<Slot, 4>& fields() const { return fields_; }
    // Field name -> column name: the four slots, then id, size, checksum, crc, metadata, timestamp.
    const std::map<std::string, std::string>& indexValues() const { return indexValues_; }
    // The column of a field name; fails with "Index definitions do not contain field [<name>]".
    const std::string& typedIndex(const std::string& name) const;
    // The index type of a slot column; nothing for the six row columns.
    std::optional<IndexType> slotType(const std::string& column) const;

    // CREATE TABLE, then one CREATE INDEX per SQL index (non-bool slots, TIMESTAMP, SIZE).
    std::vector<std::string> createStatements() const;
    // The SQL index names, in creation order.
    std::vector<std::string> indexNames() const;
    // The 10 columns, in row order.
    std::vector<std::string> columns() const;
    // The declared SQL type of a slot's column.
    static std::string columnType(const IndexType& type);

    // The row tuple of a record: six row columns and four slots (NULL where absent, windows floored).
    std::vector<common::db::Value> partitionToTuple(const model::Index::Partition& partition) const;
    // The record of a row selected with `columns()` in order.
    model::Index::Partition partitionFromTuple(SQLite::Statement& row) const;

    // "INSERT INTO <table> (<columns>) VALUES (?, ...)".
    std::string insertStatement() const;

private:
    IndexTable(std::string name, std::array<Slot, 4> fields);

    std::string name_;
    std::array<Slot, 4> fields_;
    std::map<std::string, std::string> indexValues_;
};

// The index tables of index layers and their definitions (INDEX_DEFINITION: LAYER, NAME, TYPE, DURATION,
// ZOOM_LEVEL).
class IndexModule : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    static constexpr const char* indexDefinitions = "INDEX_DEFINITION";

    // Drops the layer's index table when it exists (its name quoted with every '"' doubled), then removes the
    // layer's index definitions.
    common::db::Action<void> deleteIndexVolume(const std::string& layerId) const;

    // (layer, name, type) of the stored definitions, of one layer or of all; a stored type is rebuilt with
    // IndexType::apply and fails as it does.
    static common::db::Action<std::vector<std::tuple<std::string, std::string, model::Index::IndexType>>>
    readDefinitions(std::optional<std::string> layerId);
    // Whether a table of that name exists.
    static bool tableExists(common::db::Connection& connection, const std::string& table);
};

}  // namespace ostrel::platform::data::local::dataservice::db::module
