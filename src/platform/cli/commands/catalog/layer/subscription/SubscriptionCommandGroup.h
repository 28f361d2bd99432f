#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription": subscriptions that carry the changes of a source layer into a destination layer.
class SubscriptionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages subscriptions for a layer"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
