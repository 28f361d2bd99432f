#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/local/common/db/FolderMount.h"
#include "platform/data/local/common/db/MemoryMount.h"
#include "platform/data/local/common/db/MultiMount.h"
#include "platform/data/local/common/db/ResourceFolderMount.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db {

using CatalogMount = common::db::Mount<CatalogDatabase>;
using CatalogMultiMount = common::db::MultiMount<CatalogDatabase>;

// The folder mount of SQLite catalog databases over the local directory.
class FolderDsMount : public common::db::FolderMount<CatalogDatabase> {
public:
    explicit FolderDsMount(std::filesystem::path folder, common::db::engine::DatabaseSettings settings = {});
};

// The in-memory mount of SQLite catalog databases; `remove` ends the in-memory database.
class MemoryDsMount : public common::db::MemoryMount<CatalogDatabase> {
public:
    explicit MemoryDsMount(common::db::engine::DatabaseSettings settings = {});
    bool remove(const std::string& id) override;
};

// The catalogs of one resource folder, served from temporary copies.
class ResourceFolderDsMount : public common::db::ResourceFolderMount<CatalogDatabase> {
public:
    explicit ResourceFolderDsMount(const std::string& path,
                                   common::db::ResourceLocator locator = common::db::ResourceLocator::global(),
                                   common::db::engine::DatabaseSettings settings = {});
};

}  // namespace ostrel::platform::data::local::dataservice::db
