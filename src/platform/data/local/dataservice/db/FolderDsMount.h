#pragma once

#include <filesystem>

#include "platform/data/local/common/db/FolderMount.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db {

// The folder mount of SQLite catalog databases over the local directory.
class FolderDsMount : public common::db::FolderMount<CatalogDatabase> {
public:
    explicit FolderDsMount(std::filesystem::path folder, common::db::engine::DatabaseSettings settings = {},
                           base::watch::FolderWatchMode watchMode = base::watch::FolderWatchMode::Notices);
};

}  // namespace ostrel::platform::data::local::dataservice::db
