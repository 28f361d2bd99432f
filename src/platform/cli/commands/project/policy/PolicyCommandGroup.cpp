#include "platform/cli/commands/project/policy/PolicyCommandGroup.h"

#include "platform/cli/commands/project/policy/PolicyCommands.h"

namespace ostrel::platform::cli::commands::project::policy {

PolicyCommandGroup::PolicyCommandGroup()
    : TableGroup("Manages project policies", {{"create", child<PolicyConfigCommand, false>},
                                              {"show", child<Show>},
                                              {"delete", child<Delete>},
                                              {"update", child<PolicyConfigCommand, true>},
                                              {"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::project::policy
