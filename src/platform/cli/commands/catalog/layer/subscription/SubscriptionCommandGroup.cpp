/*
 * Ties the words create, delete, list and show to the command classes that carry them out. The
 * constructor hands this table and the group's description to TableGroup, so a further subcommand
 * needs one more entry here.
 */
#include "platform/cli/commands/catalog/layer/subscription/SubscriptionCommandGroup.h"

#include "platform/cli/commands/catalog/layer/subscription/Create.h"
#include "platform/cli/commands/catalog/layer/subscription/Delete.h"
#include "platform/cli/commands/catalog/layer/subscription/List.h"
#include "platform/cli/commands/catalog/layer/subscription/Show.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

SubscriptionCommandGroup::SubscriptionCommandGroup()
    : TableGroup("Manages subscriptions for a layer",
                 {{"create", child<Create>}, {"delete", child<Delete>}, {"list", child<List>}, {"show", child<Show>}}) {
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
