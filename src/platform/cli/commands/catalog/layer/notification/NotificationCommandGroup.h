#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// "catalog layer notification": subscriptions to the change notifications of layers, through the notification API.
class NotificationCommandGroup final : public TableGroup {
public:
    NotificationCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
