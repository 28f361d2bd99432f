#include "platform/cli/commands/role/RoleCommandGroup.h"

#include <memory>

#include "platform/cli/commands/role/List.h"
#include "platform/cli/commands/role/Show.h"
#include "platform/cli/commands/role/assignment/AssignmentCommandGroup.h"

namespace ostrel::platform::cli::commands::role {

constexpr TableGroup::Child ROLE_CHILDREN[] = {
    {"show", childOf<Show>}, {"list", childOf<List>}, {"assignment", childOf<assignment::AssignmentCommandGroup>}};

RoleCommandGroup::RoleCommandGroup() : TableGroup("Manages roles", ROLE_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::role
