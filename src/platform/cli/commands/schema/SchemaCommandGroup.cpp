#include "platform/cli/commands/schema/SchemaCommandGroup.h"

#include "platform/cli/commands/schema/Delete.h"
#include "platform/cli/commands/schema/Generate.h"
#include "platform/cli/commands/schema/Get.h"
#include "platform/cli/commands/schema/List.h"
#include "platform/cli/commands/schema/Package.h"
#include "platform/cli/commands/schema/Put.h"
#include "platform/cli/commands/schema/Show.h"
#include "platform/cli/commands/schema/permission/PermissionCommandGroup.h"

namespace ostrel::platform::cli::commands::schema {

CommandMap SchemaCommandGroup::createChildCommands() {
    CommandMap children;
    children["delete"] = std::make_unique<Delete>();
    children["show"] = std::make_unique<Show>();
    children["list"] = std::make_unique<List>("");
    children["get"] = std::make_unique<Get>();
    children["generate"] = std::make_unique<Generate>();
    children["package"] = std::make_unique<Package>();
    children["put"] = std::make_unique<Put>();
    children["permission"] = std::make_unique<permission::PermissionCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::schema
