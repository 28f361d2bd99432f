#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::api::service {

// "api service": service information.
class ApiServiceCommandGroup final : public TableGroup {
public:
    ApiServiceCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::api::service
