#include "platform/cli/commands/map/MapCommandGroup.h"

#include "platform/cli/commands/map/List.h"
#include "platform/cli/commands/map/project/MapProjectCommandGroup.h"

namespace ostrel::platform::cli::commands::map {

CommandMap MapCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["project"] = std::make_unique<project::MapProjectCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::map
