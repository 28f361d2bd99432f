/*
 * Assembles the notification command group from its create, delete and list commands.
 */
#include "platform/cli/commands/catalog/layer/notification/NotificationCommandGroup.h"

#include "platform/cli/commands/catalog/layer/notification/Create.h"
#include "platform/cli/commands/catalog/layer/notification/Delete.h"
#include "platform/cli/commands/catalog/layer/notification/List.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// Each entry pairs the name typed on the command line with its command class, so a further
// subcommand needs its own entry here.
NotificationCommandGroup::NotificationCommandGroup()
    : TableGroup("Manages notification subscriptions for a layer",
                 {{"create", child<Create>}, {"delete", child<Delete>}, {"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
