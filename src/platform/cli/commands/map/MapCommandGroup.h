#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::map {

// "map" (hidden): base maps and map projects of the map-making service.
class MapCommandGroup final : public Hidden<TableGroup> {
public:
    MapCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::map
