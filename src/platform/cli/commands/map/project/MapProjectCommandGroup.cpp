#include "platform/cli/commands/map/project/MapProjectCommandGroup.h"

#include "platform/cli/commands/map/project/Create.h"
#include "platform/cli/commands/map/project/Delete.h"
#include "platform/cli/commands/map/project/List.h"
#include "platform/cli/commands/map/project/Show.h"
#include "platform/cli/commands/map/project/process/MapProjectProcessCommandGroup.h"

namespace ostrel::platform::cli::commands::map::project {

CommandMap MapProjectCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["process"] = std::make_unique<process::MapProjectProcessCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::map::project
