#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

// "catalog layer notification": subscriptions to the change notifications of layers, through the notification API.
class NotificationCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages notification subscriptions for a layer"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
