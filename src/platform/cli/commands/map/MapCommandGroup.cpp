#include "platform/cli/commands/map/MapCommandGroup.h"

#include "platform/cli/commands/map/List.h"
#include "platform/cli/commands/map/project/MapProjectCommandGroup.h"

namespace ostrel::platform::cli::commands::map {

MapCommandGroup::MapCommandGroup()
    : Hidden<TableGroup>("Manages map-related resources",
                         {{"list", child<List>}, {"project", child<project::MapProjectCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::map
