#pragma once

#include <string>

#include "platform/data/local/common/db/ResourceFolderMount.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db {

// The catalogs of one resource folder, served from temporary copies. The resource roots are those the service
// assembly registers (ResourceLocator::setGlobalRoots) unless a locator is given.
class ResourceFolderDsMount : public common::db::ResourceFolderMount<CatalogDatabase> {
public:
    explicit ResourceFolderDsMount(const std::string& path,
                                   common::db::ResourceLocator locator = common::db::ResourceLocator::global(),
                                   common::db::engine::DatabaseSettings settings = {});
};

}  // namespace ostrel::platform::data::local::dataservice::db
