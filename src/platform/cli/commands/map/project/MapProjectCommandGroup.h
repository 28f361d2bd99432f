#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project" (hidden): map projects and their processes.
class MapProjectCommandGroup final : public Hidden<TableGroup> {
public:
    MapProjectCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::map::project
