#include "platform/cli/commands/role/RoleCommandGroup.h"

#include <memory>

#include "platform/cli/commands/role/List.h"
#include "platform/cli/commands/role/Show.h"
#include "platform/cli/commands/role/assignment/AssignmentCommandGroup.h"

namespace ostrel::platform::cli::commands::role {

CommandMap RoleCommandGroup::createChildCommands() {
    CommandMap children;
    children["show"] = std::make_unique<Show>();
    children["list"] = std::make_unique<List>();
    children["assignment"] = std::make_unique<assignment::AssignmentCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::role
