#include "platform/cli/commands/map/project/MapProjectCommandGroup.h"

#include "platform/cli/commands/map/project/Create.h"
#include "platform/cli/commands/map/project/Delete.h"
#include "platform/cli/commands/map/project/List.h"
#include "platform/cli/commands/map/project/Show.h"
#include "platform/cli/commands/map/project/process/MapProjectProcessCommandGroup.h"

namespace ostrel::platform::cli::commands::map::project {

MapProjectCommandGroup::MapProjectCommandGroup()
    : Hidden<TableGroup>("Manages map-related resources",
                         {{"create", child<Create>},
                          {"delete", child<Delete>},
                          {"list", child<List>},
                          {"show", child<Show>},
                          {"process", child<process::MapProjectProcessCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::map::project
