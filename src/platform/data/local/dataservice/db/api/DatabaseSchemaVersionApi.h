#pragma once

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::db::api {

class DatabaseSchemaVersionApi {
public:
    explicit DatabaseSchemaVersionApi(CatalogDatabase& database) : database_(database) {}

    // The action that writes version 2 into an empty version table, accepts 2 and refuses any other version with
    // "Existing database with incompatible version. Found: <n>, expected: 2". Result: the version.
    common::db::Action<int> checkVersion() const;

private:
    CatalogDatabase& database_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::api
