#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::api {

// "api": the platform's APIs, service information and the run's access token.
class ApiCommandGroup final : public TableGroup {
public:
    ApiCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::api
