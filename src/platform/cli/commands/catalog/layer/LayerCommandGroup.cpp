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

LayerCommandGroup::LayerCommandGroup(bool local)
    : TableGroup("Manages layers of a catalog",
                 {{"add", localChild<Add>},
                  {"show", localChild<Show>},
                  {"update", localChild<Update>},
                  {"delete", localChild<Delete>},
                  {"notification", cloudChild<notification::NotificationCommandGroup>},
                  {"subscription", cloudChild<subscription::SubscriptionCommandGroup>},
                  {"inspect", localChild<Inspect>},
                  {"partition", localChild<partition::PartitionCommandGroup>},
                  {"stream", localChild<stream::StreamCommandGroup>},
                  {"feature", cloudChild<feature::FeatureCommandGroup>},
                  {"object", localChild<object::ObjectCommandGroup>}},
                 {.local = local}) {}

}  // namespace ostrel::platform::cli::commands::catalog::layer
