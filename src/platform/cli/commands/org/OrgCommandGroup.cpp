#include "platform/cli/commands/org/OrgCommandGroup.h"

#include <memory>

#include "platform/cli/commands/org/invitation/List.h"
#include "platform/cli/commands/org/trust/TrustCommands.h"

namespace ostrel::platform::cli::commands::org {

CommandMap OrgCommandGroup::createChildCommands() {
    CommandMap children;
    children["invitation"] = std::make_unique<invitation::InvitationCommandGroup>();
    children["trust"] = std::make_unique<trust::TrustCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::org
