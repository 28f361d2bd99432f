#include "platform/cli/commands/map/project/process/MapProjectProcessCommandGroup.h"

#include "platform/cli/commands/map/project/process/Activate.h"
#include "platform/cli/commands/map/project/process/Deactivate.h"
#include "platform/cli/commands/map/project/process/List.h"
#include "platform/cli/commands/map/project/process/Show.h"
#include "platform/cli/commands/map/project/process/Wait.h"

namespace ostrel::platform::cli::commands::map::project::process {

MapProjectProcessCommandGroup::MapProjectProcessCommandGroup()
    : Hidden<TableGroup>("Manages map-related processes", {{"list", child<List>},
                                                           {"show", child<Show>},
                                                           {"activate", child<Activate>},
                                                           {"deactivate", child<Deactivate>},
                                                           {"wait", child<Wait>}}) {}

}  // namespace ostrel::platform::cli::commands::map::project::process
