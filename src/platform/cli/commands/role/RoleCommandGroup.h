#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::role {

// "role": the roles of realms, projects and groups, and who holds them.
class RoleCommandGroup final : public TableGroup {
public:
    RoleCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::role
