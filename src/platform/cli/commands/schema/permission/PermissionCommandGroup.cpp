#include "platform/cli/commands/schema/permission/PermissionCommandGroup.h"

#include "platform/cli/commands/schema/permission/Grant.h"
#include "platform/cli/commands/schema/permission/List.h"
#include "platform/cli/commands/schema/permission/Revoke.h"

namespace ostrel::platform::cli::commands::schema::permission {

CommandMap PermissionCommandGroup::createChildCommands() {
    CommandMap children;
    children["grant"] = std::make_unique<Grant>();
    children["list"] = std::make_unique<List>(DEFAULT_LIMIT);
    children["revoke"] = std::make_unique<Revoke>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::schema::permission
