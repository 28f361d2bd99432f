#include "platform/cli/commands/map/MapCommandGroup.h"

#include "platform/cli/commands/map/List.h"
#include "platform/cli/commands/map/project/MapProjectCommandGroup.h"

namespace ostrel::platform::cli::commands::map {

MapCommandGroup::MapCommandGroup()
    : TableGroup("Manages map-related resources",
                 {{"list", child<List>}, {"project", child<project::MapProjectCommandGroup>}}, {.hidden = true}) {}

}  // namespace ostrel::platform::cli::commands::map
