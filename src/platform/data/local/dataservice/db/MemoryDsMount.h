#pragma once

#include "platform/data/local/common/db/MemoryMount.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db {

// The in-memory mount of SQLite catalog databases; a removal ends the in-memory database once its reads end.
class MemoryDsMount : public common::db::MemoryMount<CatalogDatabase> {
public:
    explicit MemoryDsMount(common::db::engine::DatabaseSettings settings = {});
};

}  // namespace ostrel::platform::data::local::dataservice::db
