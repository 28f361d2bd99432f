#include "platform/cli/commands/org/OrgCommandGroup.h"

#include <memory>

#include "platform/cli/commands/org/app/List.h"
#include "platform/cli/commands/org/group/List.h"
#include "platform/cli/commands/org/invitation/List.h"
#include "platform/cli/commands/org/trust/TrustCommands.h"
#include "platform/cli/commands/org/user/List.h"

namespace ostrel::platform::cli::commands::org {

OrgCommandGroup::OrgCommandGroup()
    : TableGroup("Manages organization users, groups, and apps",
                 {{"invitation", child<invitation::InvitationCommandGroup>},
                  {"app", child<app::AppCommandGroup>},
                  {"group", child<group::GroupCommandGroup>},
                  {"trust", child<trust::TrustCommandGroup>},
                  {"user", child<user::UserCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::org
