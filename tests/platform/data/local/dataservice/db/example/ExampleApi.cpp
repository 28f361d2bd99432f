#include "platform/data/local/dataservice/db/example/ExampleApi.h"

#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::example {

using common::db::Connection;

namespace {

Property property(SQLite::Statement& row) {
    return Property{row.getColumn(0).getString(), row.getColumn(1).getString()};
}

}  // namespace

common::db::RowCursor<Property> ExampleApi::list(std::optional<std::int64_t> limit) {
    // LIMIT -1 is no limit.
    return database_.cursor<Property>("SELECT \"KEY\", \"VALUE\" FROM \"CUSTOM_PROPERTIES\" ORDER BY \"KEY\" LIMIT ?",
                                      {limit.value_or(-1)}, property);
}

std::optional<Property> ExampleApi::get(const std::string& key) {
    return database_.run<std::optional<Property>>([&](Connection& connection) {
        std::optional<Property> found;
        connection.query("SELECT \"KEY\", \"VALUE\" FROM \"CUSTOM_PROPERTIES\" WHERE \"KEY\" = ?", {key},
                         [&](SQLite::Statement& row) { found = property(row); });
        return found;
    });
}

bool ExampleApi::put(const std::string& key, const std::string& value) {
    return database_.write<bool>(common::db::transactionally<bool>([&](Connection& connection) {
        const bool updated =
            connection.execute("UPDATE \"CUSTOM_PROPERTIES\" SET \"VALUE\" = ? WHERE \"KEY\" = ?", {value, key}) > 0;
        if (!updated) {
            connection.execute("INSERT INTO \"CUSTOM_PROPERTIES\" (\"KEY\", \"VALUE\") VALUES (?, ?)", {key, value});
        }
        return !updated;
    }));
}

}  // namespace ostrel::platform::data::local::dataservice::db::example
