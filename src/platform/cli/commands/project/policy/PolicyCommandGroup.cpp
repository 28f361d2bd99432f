#include "platform/cli/commands/project/policy/PolicyCommandGroup.h"

#include "platform/cli/commands/project/policy/PolicyCommands.h"

namespace ostrel::platform::cli::commands::project::policy {

constexpr TableGroup::Child POLICY_CHILDREN[] = {{"create", childOf<Create>},
                                                 {"show", childOf<Show>},
                                                 {"delete", childOf<Delete>},
                                                 {"update", childOf<Update>},
                                                 {"list", childOf<List>}};

PolicyCommandGroup::PolicyCommandGroup() : TableGroup("Manages project policies", POLICY_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::project::policy
