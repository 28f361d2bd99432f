#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::role {

// "role": the roles of realms, projects and groups, and who holds them.
class RoleCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages roles"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::role
