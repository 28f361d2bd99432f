#include "platform/cli/commands/local/LocalCommandGroup.h"

#include "platform/cli/commands/local/Inspect.h"
#include "platform/cli/commands/local/LocalCatalogCommandGroup.h"
#include "platform/cli/commands/local/Server.h"

namespace ostrel::platform::cli::commands::local {

LocalCommandGroup::LocalCommandGroup()
    : TableGroup("Manages local copies of remote catalogs", {{"catalog", child<LocalCatalogCommandGroup>},
                                                             {"inspect", child<Inspect>},
                                                             {"server", child<Server, Server::DEFAULT_PORT>}}) {}

}  // namespace ostrel::platform::cli::commands::local
