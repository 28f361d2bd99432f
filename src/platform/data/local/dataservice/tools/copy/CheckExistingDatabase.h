#pragma once

#include "platform/data/local/dataservice/tools/copy/CanUse.h"

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::tools::copy {

// A step (or command) that judges an existing local catalog file before the copy writes to it. A step that is not
// one counts as `Yes` and as allowing a soft reset.
class CheckExistingDatabase {
public:
    virtual ~CheckExistingDatabase() = default;
    virtual CanUse canUseExistingDatabase(db::CatalogDatabase& database) = 0;
    virtual bool canSoftResetExistingDatabase(db::CatalogDatabase& database) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
