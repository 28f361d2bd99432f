#include "platform/data/local/dataservice/db/FolderDsMount.h"

#include <variant>

#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db {

namespace {

// A catalog of the folder, with the folder's readers' lock file open (blob::ReaderLocks::openBeside): before the
// catalog's write-ahead log where its file is a database already, else as soon as it was made.
std::shared_ptr<CatalogDatabase> openCatalog(std::shared_ptr<const common::db::engine::ProfileConfig> profile) {
    const auto file = std::get<common::db::engine::FileEngineConfig>(profile->engineConfig()).path;
    blob::ReaderLocks::openBeside(file);
    auto database = CatalogDatabase::apply(std::move(profile));
    blob::ReaderLocks::openBeside(file, true);
    return database;
}

}  // namespace

FolderDsMount::FolderDsMount(std::filesystem::path folder, common::db::engine::DatabaseSettings settings,
                             base::watch::FolderWatchMode watchMode)
    : common::db::FolderMount<CatalogDatabase>(&openCatalog, common::db::engine::Engine::SQLite,
                                               std::move(folder), &model::Validators::validateCatalogId,
                                               std::move(settings),
                                               "com.ostrel.platform.data.local.dataservice.db.FolderDsMount", watchMode) {}

}  // namespace ostrel::platform::data::local::dataservice::db
