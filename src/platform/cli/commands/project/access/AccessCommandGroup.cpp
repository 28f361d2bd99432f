#include "platform/cli/commands/project/access/AccessCommandGroup.h"

#include "platform/cli/commands/project/access/Grant.h"
#include "platform/cli/commands/project/access/Revoke.h"

namespace ostrel::platform::cli::commands::project::access {

CommandMap AccessCommandGroup::createChildCommands() {
    CommandMap children;
    children["grant"] = std::make_unique<Grant>();
    children["revoke"] = std::make_unique<Revoke>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::project::access
