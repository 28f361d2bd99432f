/*
 * Sets up the in-memory mount with CatalogDatabase::apply as its database factory, SQLite as the
 * engine and validateCatalogId as the id check, moving the settings into the base.
 */
#include "platform/data/local/dataservice/db/MemoryDsMount.h"

#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db {

MemoryDsMount::MemoryDsMount(common::db::engine::DatabaseSettings settings)
    : common::db::MemoryMount<CatalogDatabase>(&CatalogDatabase::apply, common::db::engine::Engine::SQLite,
                                               &model::Validators::validateCatalogId, std::move(settings)) {}

}  // namespace ostrel::platform::data::local::dataservice::db
