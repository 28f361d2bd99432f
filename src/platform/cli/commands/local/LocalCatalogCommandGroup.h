#pragma once

#include "platform/cli/commands/catalog/CatalogCommandGroup.h"

namespace ostrel::platform::cli::commands::local {

// "local catalog": the catalog commands in local mode (no "permission", no "version") and "copy".
class LocalCatalogCommandGroup : public commands::catalog::CatalogCommandGroup {
public:
    LocalCatalogCommandGroup() : CatalogCommandGroup(true) {}
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::local
