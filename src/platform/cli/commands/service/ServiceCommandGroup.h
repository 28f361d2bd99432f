#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::service {

// "service": the services of the platform's service registry.
class ServiceCommandGroup final : public TableGroup {
public:
    ServiceCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::service
