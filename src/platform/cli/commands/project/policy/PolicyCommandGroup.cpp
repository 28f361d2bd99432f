#include "platform/cli/commands/project/policy/PolicyCommandGroup.h"

#include "platform/cli/commands/project/policy/PolicyCommands.h"

namespace ostrel::platform::cli::commands::project::policy {

PolicyCommandGroup::PolicyCommandGroup()
    : TableGroup("Manages project policies", {{"create", child<Create>},
                                              {"show", child<Show>},
                                              {"delete", child<Delete>},
                                              {"update", child<Update>},
                                              {"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::project::policy
