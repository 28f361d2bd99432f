#include "platform/cli/commands/project/policy/PolicyCommandGroup.h"

#include "platform/cli/commands/project/policy/PolicyCommands.h"

namespace ostrel::platform::cli::commands::project::policy {

CommandMap PolicyCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["show"] = std::make_unique<Show>();
    children["delete"] = std::make_unique<Delete>();
    children["update"] = std::make_unique<Update>();
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::project::policy
