#include "platform/cli/commands/local/LocalCommandGroup.h"

#include "platform/cli/commands/local/Inspect.h"
#include "platform/cli/commands/local/LocalCatalogCommandGroup.h"
#include "platform/cli/commands/local/Server.h"

namespace ostrel::platform::cli::commands::local {

CommandMap LocalCommandGroup::createChildCommands() {
    CommandMap children;
    children["catalog"] = std::make_unique<LocalCatalogCommandGroup>();
    children["inspect"] = std::make_unique<Inspect>();
    children["server"] = std::make_unique<Server>(Server::DEFAULT_PORT);
    return children;
}

}  // namespace ostrel::platform::cli::commands::local
