#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::map::project {

// "map project" (hidden): map projects and their processes.
class MapProjectCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages map-related resources"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::map::project
