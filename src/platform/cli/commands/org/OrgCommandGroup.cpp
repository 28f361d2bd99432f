#include "platform/cli/commands/org/OrgCommandGroup.h"

#include <memory>

#include "platform/cli/commands/org/app/List.h"
#include "platform/cli/commands/org/group/List.h"
#include "platform/cli/commands/org/invitation/List.h"
#include "platform/cli/commands/org/trust/TrustCommands.h"
#include "platform/cli/commands/org/user/List.h"

namespace ostrel::platform::cli::commands::org {

CommandMap OrgCommandGroup::createChildCommands() {
    CommandMap children;
    children["invitation"] = std::make_unique<invitation::InvitationCommandGroup>();
    children["app"] = std::make_unique<app::AppCommandGroup>();
    children["group"] = std::make_unique<group::GroupCommandGroup>();
    children["trust"] = std::make_unique<trust::TrustCommandGroup>();
    children["user"] = std::make_unique<user::UserCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::org
