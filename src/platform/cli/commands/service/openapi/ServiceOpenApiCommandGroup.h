#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::service::openapi {

// "service openapi": its API definition.
class ServiceOpenApiCommandGroup final : public TableGroup {
public:
    ServiceOpenApiCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::service::openapi
