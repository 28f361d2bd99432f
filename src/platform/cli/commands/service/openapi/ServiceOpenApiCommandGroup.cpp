#include "platform/cli/commands/service/openapi/ServiceOpenApiCommandGroup.h"

#include "platform/cli/commands/service/openapi/Show.h"

namespace ostrel::platform::cli::commands::service::openapi {

constexpr TableGroup::Child SERVICE_OPEN_API_CHILDREN[] = {{"show", childOf<Show>}};

ServiceOpenApiCommandGroup::ServiceOpenApiCommandGroup()
    : TableGroup("Displays service openApi", SERVICE_OPEN_API_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::service::openapi
