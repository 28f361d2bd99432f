#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/json/JsonRecords.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::customproperties {

// Free text values under text keys (CUSTOM_PROPERTIES).
class CustomPropertiesApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    std::optional<std::string> get(const std::string& key);
    // Stores the value under the key, replacing the value stored there.
    void put(const std::string& key, const std::string& value);

    // The stored JSON text parsed, nothing for a missing key; a text that is no JSON fails with the parser's
    // failure.
    std::optional<boost::json::value> getObject(const std::string& key);
    // Stores the JSON as compact text.
    void putObject(const std::string& key, const boost::json::value& value);

    // A record through the JSON record mapper; the encoding happens before any database work, the decoding
    // after the action has ended.
    template <class T>
    std::optional<T> getObject(const std::string& key) {
        auto json = getObject(key);
        if (!json) return std::nullopt;
        return base::json::fromJson<T>(*json);
    }
    template <class T>
    void putRecord(const std::string& key, const T& record) {
        putObject(key, base::json::toJson(record));
    }
};

}  // namespace ostrel::platform::data::local::dataservice::db::customproperties
