#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog": catalogs, their layers, versions, dependencies and permissions. With the local flag set (the local
// command group) the same group serves local catalogs and leaves out what only the platform offers.
class CatalogCommandGroup : public TableGroup {
public:
    explicit CatalogCommandGroup(bool local = false);
};

}  // namespace ostrel::platform::cli::commands::catalog
