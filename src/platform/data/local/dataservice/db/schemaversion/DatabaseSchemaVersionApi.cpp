/*
 * Compares the version stored in the catalog file with the one this program expects, and records
 * the expected one if none is stored.
 */
#include "platform/data/local/dataservice/db/schemaversion/DatabaseSchemaVersionApi.h"

#include <optional>

#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::schemaversion {

using common::db::Connection;

// Builds the action without running it. The version table has to exist by then, or the SELECT
// fails.
common::db::Action<int> DatabaseSchemaVersionApi::checkVersion() {
    return common::db::transactionally<int>([](Connection& connection) {
        std::optional<std::int64_t> found;
        connection.query("SELECT \"VERSION\" FROM \"DATABASE_SCHEMA_VERSION\" LIMIT 1", {},
                         [&](SQLite::Statement& row) { found = row.getColumn(0).getInt64(); });
        // No row means a new database, so the version is written in the same transaction as the
        // look-up.
        if (!found) {
            connection.execute("INSERT INTO \"DATABASE_SCHEMA_VERSION\" (\"VERSION\") VALUES (?)",
                               {std::int64_t{module::schemaVersion}});
            return module::schemaVersion;
        }
        if (*found != module::schemaVersion) {
            // failed() yields another action, which is run at once on this connection to report
            // the mismatch.
            return CatalogDatabase::failed<int>(
                "Existing database with incompatible version. Found: " + std::to_string(*found) +
                ", expected: " + std::to_string(module::schemaVersion))(connection);
        }
        return module::schemaVersion;
    });
}

}  // namespace ostrel::platform::data::local::dataservice::db::schemaversion
