#include "platform/cli/commands/catalog/layer/LayerCommandGroup.h"

#include "platform/cli/commands/catalog/layer/Add.h"
#include "platform/cli/commands/catalog/layer/Delete.h"
#include "platform/cli/commands/catalog/layer/Inspect.h"
#include "platform/cli/commands/catalog/layer/Show.h"
#include "platform/cli/commands/catalog/layer/Update.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureCommandGroup.h"
#include "platform/cli/commands/catalog/layer/notification/NotificationCommandGroup.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/cli/commands/catalog/layer/partition/PartitionCommandGroup.h"
#include "platform/cli/commands/catalog/layer/stream/StreamCommandGroup.h"
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionCommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer {

CommandMap LayerCommandGroup::createChildCommands() {
    CommandMap children;
    children["add"] = std::make_unique<Add>(local_);
    children["show"] = std::make_unique<Show>(local_);
    children["update"] = std::make_unique<Update>(local_);
    children["delete"] = std::make_unique<Delete>(local_);
    if (!local_) children["notification"] = std::make_unique<notification::NotificationCommandGroup>();
    if (!local_) children["subscription"] = std::make_unique<subscription::SubscriptionCommandGroup>();
    children["inspect"] = std::make_unique<Inspect>(local_);
    children["partition"] = std::make_unique<partition::PartitionCommandGroup>(local_);
    children["stream"] = std::make_unique<stream::StreamCommandGroup>(local_);
    if (!local_) children["feature"] = std::make_unique<feature::FeatureCommandGroup>();
    children["object"] = std::make_unique<object::ObjectCommandGroup>(local_);
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
