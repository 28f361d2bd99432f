#include "platform/cli/commands/map/project/process/MapProjectProcessCommandGroup.h"

#include "platform/cli/commands/map/project/process/Activate.h"
#include "platform/cli/commands/map/project/process/Deactivate.h"
#include "platform/cli/commands/map/project/process/List.h"
#include "platform/cli/commands/map/project/process/Show.h"
#include "platform/cli/commands/map/project/process/Wait.h"

namespace ostrel::platform::cli::commands::map::project::process {

CommandMap MapProjectProcessCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["activate"] = std::make_unique<Activate>();
    children["deactivate"] = std::make_unique<Deactivate>();
    children["wait"] = std::make_unique<Wait>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::map::project::process
