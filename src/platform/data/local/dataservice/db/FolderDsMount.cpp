#include "platform/data/local/dataservice/db/FolderDsMount.h"

#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db {

FolderDsMount::FolderDsMount(std::filesystem::path folder, common::db::engine::DatabaseSettings settings,
                             base::watch::FolderWatchMode watchMode)
    : common::db::FolderMount<CatalogDatabase>(&CatalogDatabase::apply, common::db::engine::Engine::SQLite,
                                               std::move(folder), &model::Validators::validateCatalogId,
                                               std::move(settings),
                                               "com.ostrel.platform.data.local.dataservice.db.FolderDsMount", watchMode) {}

}  // namespace ostrel::platform::data::local::dataservice::db
