#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog": catalogs, their layers, versions, dependencies and permissions. With the local flag set (the local
// command group) the same group serves local catalogs and leaves out what only the platform offers.
class CatalogCommandGroup : public CommandGroup {
public:
    explicit CatalogCommandGroup(bool local = false) : local_(local) {}

    std::string getDescription() const override { return "Manages catalogs, layers and partitions"; }
    CommandMap createChildCommands() override;

    bool isLocal() const { return local_; }

protected:
    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog
