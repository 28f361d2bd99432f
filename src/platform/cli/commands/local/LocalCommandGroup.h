#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::local {

// "local": the local data service (server, inspect) and the catalog commands for local catalogs.
class LocalCommandGroup : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages local copies of remote catalogs"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::local
