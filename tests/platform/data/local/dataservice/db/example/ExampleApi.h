#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/local/common/db/RowCursor.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::example {

// One custom property of a catalog.
struct Property {
    std::string key;
    std::string value;
    bool operator==(const Property&) const = default;
};
BOOST_DESCRIBE_STRUCT(Property, (), (key, value))

// The operation group of the example API: a catalog's custom properties. Reads and writes run through the
// catalog's runner; a list leaves the database through a cursor.
class ExampleApi {
public:
    explicit ExampleApi(CatalogDatabase& database) : database_(database) {}

    // The properties in key order, at most `limit` of them; pulled one at a time.
    common::db::RowCursor<Property> list(std::optional<std::int64_t> limit);
    std::optional<Property> get(const std::string& key);
    // Stores the value under the key; true when the key was new.
    bool put(const std::string& key, const std::string& value);

private:
    CatalogDatabase& database_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::example
