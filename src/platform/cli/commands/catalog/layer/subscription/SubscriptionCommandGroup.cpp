#include "platform/cli/commands/catalog/layer/subscription/SubscriptionCommandGroup.h"

#include "platform/cli/commands/catalog/layer/subscription/Create.h"
#include "platform/cli/commands/catalog/layer/subscription/Delete.h"
#include "platform/cli/commands/catalog/layer/subscription/List.h"
#include "platform/cli/commands/catalog/layer/subscription/Show.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

CommandMap SubscriptionCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
