#pragma once

#include <string>

#include "platform/data/local/common/db/MemoryMount.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db {

// The in-memory mount of SQLite catalog databases; `remove` ends the in-memory database.
class MemoryDsMount : public common::db::MemoryMount<CatalogDatabase> {
public:
    explicit MemoryDsMount(common::db::engine::DatabaseSettings settings = {});
    bool remove(const std::string& id) override;
};

}  // namespace ostrel::platform::data::local::dataservice::db
