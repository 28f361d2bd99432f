#include "platform/cli/commands/org/OrgCommandGroup.h"

#include <memory>

#include "platform/cli/commands/org/app/List.h"
#include "platform/cli/commands/org/group/List.h"
#include "platform/cli/commands/org/invitation/List.h"
#include "platform/cli/commands/org/trust/TrustCommands.h"
#include "platform/cli/commands/org/user/List.h"

namespace ostrel::platform::cli::commands::org {

constexpr TableGroup::Child ORG_CHILDREN[] = {{"invitation", childOf<invitation::InvitationCommandGroup>},
                                              {"app", childOf<app::AppCommandGroup>},
                                              {"group", childOf<group::GroupCommandGroup>},
                                              {"trust", childOf<trust::TrustCommandGroup>},
                                              {"user", childOf<user::UserCommandGroup>}};

OrgCommandGroup::OrgCommandGroup() : TableGroup("Manages organization users, groups, and apps", ORG_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::org
