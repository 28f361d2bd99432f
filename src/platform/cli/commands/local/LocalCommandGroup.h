#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::local {

// "local": the local data service (server, inspect) and the catalog commands for local catalogs.
class LocalCommandGroup : public TableGroup {
public:
    LocalCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::local
