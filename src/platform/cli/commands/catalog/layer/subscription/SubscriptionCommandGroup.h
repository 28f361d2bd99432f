#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription": subscriptions that carry the changes of a source layer into a destination layer.
class SubscriptionCommandGroup final : public TableGroup {
public:
    SubscriptionCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
