#include "platform/cli/commands/project/access/AccessCommandGroup.h"

#include "platform/cli/commands/project/access/AccessChange.h"
#include "platform/cli/commands/project/access/List.h"
#include "platform/cli/commands/project/access/Show.h"

namespace ostrel::platform::cli::commands::project::access {

constexpr TableGroup::Child ACCESS_CHILDREN[] = {{"grant", childOf<AccessChange, false>},
                                                 {"revoke", childOf<AccessChange, true>},
                                                 {"list", childOf<List>},
                                                 {"show", childOf<Show>}};

AccessCommandGroup::AccessCommandGroup() : TableGroup("Manages project members", ACCESS_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::project::access
