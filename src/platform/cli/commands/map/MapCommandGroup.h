#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::map {

// "map" (hidden): base maps and map projects of the map-making service.
class MapCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages map-related resources"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::map
