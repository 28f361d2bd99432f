#pragma once

#include <string>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db::module {

// One table of the catalog schema: its name, its handle on the catalog database and the statements that
// create it with its keys and indexes.
struct TableDefinition {
    std::string name;
    std::string handle;
    std::vector<std::string> statements;
};

// The catalog tables of schema version 2, in creation order (DATABASE_SCHEMA_VERSION apart).
const std::vector<TableDefinition>& catalogTables();
// DATABASE_SCHEMA_VERSION.
const TableDefinition& schemaVersionTable();

// The tables that a soft reset keeps.
const std::vector<std::string>& keptTables();

inline constexpr int schemaVersion = 2;

// The index table of an index layer: "INDEX_" + the upper-cased layer id + "_INDEXES".
std::string indexTableName(const std::string& layerId);

}  // namespace ostrel::platform::data::local::dataservice::db::module
