/*
 * Binds the generic folder, in-memory and resource folder mounts to catalog databases: each
 * constructor hands its base CatalogDatabase::apply to make a database, the SQLite engine, the
 * catalog id validator and the settings. The mounting itself is left to the bases, except that
 * removing an in-memory catalog also closes its database.
 */
#include "platform/data/local/dataservice/db/DsMounts.h"

#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db {

using common::db::engine::Engine;

FolderDsMount::FolderDsMount(std::filesystem::path folder, common::db::engine::DatabaseSettings settings)
    : common::db::FolderMount<CatalogDatabase>(&CatalogDatabase::apply, Engine::SQLite, std::move(folder),
                                               &model::Validators::validateCatalogId, std::move(settings),
                                               "com.ostrel.platform.data.local.dataservice.db.FolderDsMount") {}

MemoryDsMount::MemoryDsMount(common::db::engine::DatabaseSettings settings)
    : common::db::MemoryMount<CatalogDatabase>(&CatalogDatabase::apply, Engine::SQLite,
                                               &model::Validators::validateCatalogId, std::move(settings)) {}

bool MemoryDsMount::remove(const std::string& id) {
    // Closed while the mount can still find it by its id. When the lookup yields nothing, the
    // close is skipped and MapMount::remove alone decides the result.
    if (auto database = MapMount::get(id)) database->close();
    return MapMount::remove(id);
}

ResourceFolderDsMount::ResourceFolderDsMount(const std::string& path, common::db::ResourceLocator locator,
                                             common::db::engine::DatabaseSettings settings)
    : common::db::ResourceFolderMount<CatalogDatabase>(
          &CatalogDatabase::apply, Engine::SQLite, path, &model::Validators::validateCatalogId, std::move(locator),
          std::move(settings), "com.ostrel.platform.data.local.dataservice.db.ResourceFolderDsMount") {}

}  // namespace ostrel::platform::data::local::dataservice::db
