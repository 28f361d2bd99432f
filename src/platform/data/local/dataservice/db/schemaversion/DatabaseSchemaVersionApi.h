#pragma once

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::db::schemaversion {

// The schema version of a catalog database, checked before its tables are created.
class DatabaseSchemaVersionApi {
public:
    // The action that writes version 2 into an empty version table, accepts 2 and refuses any other version with
    // "Existing database with incompatible version. Found: <n>, expected: 2". Result: the version.
    static common::db::Action<int> checkVersion();
};

}  // namespace ostrel::platform::data::local::dataservice::db::schemaversion
