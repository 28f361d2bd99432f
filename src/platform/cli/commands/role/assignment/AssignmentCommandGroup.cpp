#include "platform/cli/commands/role/assignment/AssignmentCommandGroup.h"

#include <memory>

#include "platform/cli/commands/role/assignment/List.h"
#include "platform/cli/commands/role/assignment/RoleAssignmentChange.h"
#include "platform/cli/commands/role/assignment/entity/List.h"

namespace ostrel::platform::cli::commands::role::assignment {

constexpr TableGroup::Child ASSIGNMENT_CHILDREN[] = {{"add", childOf<Add>},
                                                     {"list", childOf<List>},
                                                     {"remove", childOf<Remove>},
                                                     {"entity", childOf<entity::EntityCommandGroup>}};

AssignmentCommandGroup::AssignmentCommandGroup() : TableGroup("Manages role assignments", ASSIGNMENT_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::role::assignment
