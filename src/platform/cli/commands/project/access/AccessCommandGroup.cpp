#include "platform/cli/commands/project/access/AccessCommandGroup.h"

#include "platform/cli/commands/project/access/Grant.h"
#include "platform/cli/commands/project/access/List.h"
#include "platform/cli/commands/project/access/Revoke.h"
#include "platform/cli/commands/project/access/Show.h"

namespace ostrel::platform::cli::commands::project::access {

CommandMap AccessCommandGroup::createChildCommands() {
    CommandMap children;
    children["grant"] = std::make_unique<Grant>();
    children["revoke"] = std::make_unique<Revoke>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::project::access
