#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process" (hidden): the processing operations of a map project.
class MapProjectProcessCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages map-related processes"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
