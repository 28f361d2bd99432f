/*
 * Sets up the resource folder mount for catalogs: the base gets CatalogDatabase::apply as factory,
 * SQLite as engine and validateCatalogId for the ids. The locator and settings, taken by value,
 * are moved on to it.
 */
#include "platform/data/local/dataservice/db/ResourceFolderDsMount.h"

#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db {

ResourceFolderDsMount::ResourceFolderDsMount(const std::string& path, common::db::ResourceLocator locator,
                                             common::db::engine::DatabaseSettings settings)
    : common::db::ResourceFolderMount<CatalogDatabase>(
          &CatalogDatabase::apply, common::db::engine::Engine::SQLite, path, &model::Validators::validateCatalogId,
          std::move(locator), std::move(settings),
          "com.ostrel.platform.data.local.dataservice.db.ResourceFolderDsMount") {}

}  // namespace ostrel::platform::data::local::dataservice::db
