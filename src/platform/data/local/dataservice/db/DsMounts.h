#pragma once

// The catalog mounts of the local data service in one include.
#include "platform/data/local/common/db/Mount.h"
#include "platform/data/local/common/db/MultiMount.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/FolderDsMount.h"
#include "platform/data/local/dataservice/db/MemoryDsMount.h"
#include "platform/data/local/dataservice/db/ResourceFolderDsMount.h"

namespace ostrel::platform::data::local::dataservice::db {

using CatalogMount = common::db::Mount<CatalogDatabase>;
using CatalogMultiMount = common::db::MultiMount<CatalogDatabase>;

}  // namespace ostrel::platform::data::local::dataservice::db
