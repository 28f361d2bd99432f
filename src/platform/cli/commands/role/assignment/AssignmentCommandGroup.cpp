/*
 * Builds the "role assignment" group. The subcommands add and remove are the two variants of one
 * shared change command, list starts from a user or app, and entity is a nested group that starts
 * from the role instead.
 */
#include "platform/cli/commands/role/assignment/AssignmentCommandGroup.h"

#include <memory>

#include "platform/cli/commands/role/assignment/List.h"
#include "platform/cli/commands/role/assignment/RoleAssignmentChange.h"
#include "platform/cli/commands/role/assignment/entity/List.h"

namespace ostrel::platform::cli::commands::role::assignment {

AssignmentCommandGroup::AssignmentCommandGroup()
    : TableGroup("Manages role assignments", {{"add", child<Add>},
                                              {"list", child<List>},
                                              {"remove", child<Remove>},
                                              {"entity", child<entity::EntityCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::role::assignment
