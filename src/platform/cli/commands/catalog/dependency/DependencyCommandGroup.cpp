/*
 * Registers "list" as the one subcommand of a table group and hands the group's local setting on
 * to the base class.
 */
#include "platform/cli/commands/catalog/dependency/DependencyCommandGroup.h"

#include "platform/cli/commands/catalog/dependency/DependencyList.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

DependencyCommandGroup::DependencyCommandGroup(bool local)
    : TableGroup("Lists all catalog dependencies", {{"list", localChild<DependencyList>}}, {.local = local}) {}

}  // namespace ostrel::platform::cli::commands::catalog::dependency
