#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"

#include "base/json/JsonWriter.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::customproperties {

using common::db::Connection;

std::optional<std::string> CustomPropertiesApi::get(const std::string& key) {
    return database_.run<std::optional<std::string>>([&](Connection& connection) {
        std::optional<std::string> value;
        connection.query("SELECT \"VALUE\" FROM \"CUSTOM_PROPERTIES\" WHERE \"KEY\" = ?", {key},
                         [&](SQLite::Statement& row) {
                             if (!value) value = row.getColumn(0).getString();
                         });
        return value;
    });
}

void CustomPropertiesApi::put(const std::string& key, const std::string& value) {
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        connection.execute("INSERT OR REPLACE INTO \"CUSTOM_PROPERTIES\" (\"KEY\", \"VALUE\") VALUES (?, ?)",
                           {key, value});
    }));
}

std::optional<boost::json::value> CustomPropertiesApi::getObject(const std::string& key) {
    auto text = get(key);
    if (!text) return std::nullopt;
    return boost::json::parse(*text);
}

void CustomPropertiesApi::putObject(const std::string& key, const boost::json::value& value) {
    put(key, base::json::writeCompact(value));
}

}  // namespace ostrel::platform::data::local::dataservice::db::customproperties
