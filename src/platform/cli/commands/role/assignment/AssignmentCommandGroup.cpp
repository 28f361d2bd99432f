#include "platform/cli/commands/role/assignment/AssignmentCommandGroup.h"

#include <memory>

#include "platform/cli/commands/role/assignment/List.h"
#include "platform/cli/commands/role/assignment/RoleAssignmentChange.h"
#include "platform/cli/commands/role/assignment/entity/List.h"

namespace ostrel::platform::cli::commands::role::assignment {

CommandMap AssignmentCommandGroup::createChildCommands() {
    CommandMap children;
    children["add"] = std::make_unique<Add>();
    children["list"] = std::make_unique<List>();
    children["remove"] = std::make_unique<Remove>();
    children["entity"] = std::make_unique<entity::EntityCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::role::assignment
