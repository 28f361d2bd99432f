/*
 * Builds the "role" command group by mapping the words show, list and assignment to the commands
 * behind them; assignment is itself a group, so its own subcommands nest one level deeper.
 */
#include "platform/cli/commands/role/RoleCommandGroup.h"

#include <memory>

#include "platform/cli/commands/role/List.h"
#include "platform/cli/commands/role/Show.h"
#include "platform/cli/commands/role/assignment/AssignmentCommandGroup.h"

namespace ostrel::platform::cli::commands::role {

RoleCommandGroup::RoleCommandGroup()
    : TableGroup(
          "Manages roles",
          {{"show", child<Show>}, {"list", child<List>}, {"assignment", child<assignment::AssignmentCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::role
