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

constexpr TableGroup::Child PROJECT_CHILDREN[] = {{"create", childOf<Create>},
                                                  {"show", childOf<Show>},
                                                  {"update", childOf<Update>},
                                                  {"list", childOf<List>},
                                                  {"access", childOf<access::AccessCommandGroup>},
                                                  {"delete", childOf<Delete>},
                                                  {"admin", childOf<admin::AdminProject>},
                                                  {"policy", childOf<policy::PolicyCommandGroup>},
                                                  {"resource", childOf<resource::ResourceCommandGroup>}};

ProjectCommandGroup::ProjectCommandGroup() : TableGroup("Manages projects", PROJECT_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::project
