#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process" (hidden): the processing operations of a map project.
class MapProjectProcessCommandGroup final : public Hidden<TableGroup> {
public:
    MapProjectProcessCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::map::project::process
