#include "platform/cli/commands/project/ProjectCommandGroup.h"

#include "platform/cli/commands/project/Create.h"
#include "platform/cli/commands/project/Delete.h"
#include "platform/cli/commands/project/List.h"
#include "platform/cli/commands/project/Show.h"
#include "platform/cli/commands/project/Update.h"
#include "platform/cli/commands/project/access/AccessCommandGroup.h"
#include "platform/cli/commands/project/admin/AdminProject.h"
#include "platform/cli/commands/project/policy/PolicyCommandGroup.h"
#include "platform/cli/commands/project/resource/ResourceCommandGroup.h"

namespace ostrel::platform::cli::commands::project {

ProjectCommandGroup::ProjectCommandGroup()
    : TableGroup("Manages projects", {{"create", child<Create>},
                                      {"show", child<Show>},
                                      {"update", child<Update>},
                                      {"list", child<List>},
                                      {"access", child<access::AccessCommandGroup>},
                                      {"delete", child<Delete>},
                                      {"admin", child<admin::AdminProject>},
                                      {"policy", child<policy::PolicyCommandGroup>},
                                      {"resource", child<resource::ResourceCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::project
