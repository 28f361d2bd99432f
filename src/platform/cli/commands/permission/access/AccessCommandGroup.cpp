/*
 * Pairs each subcommand word with the child instance for its class, so a new command needs an
 * include and a table entry here; "filter" leads to a nested group.
 */
#include "platform/cli/commands/permission/access/AccessCommandGroup.h"

#include "platform/cli/commands/permission/access/Set.h"
#include "platform/cli/commands/permission/access/Show.h"
#include "platform/cli/commands/permission/access/filter/FilterCommandGroup.h"

namespace ostrel::platform::cli::commands::permission::access {

AccessCommandGroup::AccessCommandGroup()
    : TableGroup("Manages accesses",
                 {{"filter", child<filter::FilterCommandGroup>}, {"set", child<Set>}, {"show", child<Show>}}) {}

}  // namespace ostrel::platform::cli::commands::permission::access
