#include "platform/cli/commands/project/access/AccessCommandGroup.h"

#include "platform/cli/commands/project/access/AccessChange.h"
#include "platform/cli/commands/project/access/List.h"
#include "platform/cli/commands/project/access/Show.h"

namespace ostrel::platform::cli::commands::project::access {

AccessCommandGroup::AccessCommandGroup()
    : TableGroup("Manages project members", {{"grant", child<AccessChange, false>},
                                             {"revoke", child<AccessChange, true>},
                                             {"list", child<List>},
                                             {"show", child<Show>}}) {}

}  // namespace ostrel::platform::cli::commands::project::access
