#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access": who may use a project and which project policies apply to whom.
class AccessCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages project members"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::project::access
