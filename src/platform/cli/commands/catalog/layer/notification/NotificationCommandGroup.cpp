#include "platform/cli/commands/catalog/layer/notification/NotificationCommandGroup.h"

#include "platform/cli/commands/catalog/layer/notification/Create.h"
#include "platform/cli/commands/catalog/layer/notification/Delete.h"
#include "platform/cli/commands/catalog/layer/notification/List.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

CommandMap NotificationCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
