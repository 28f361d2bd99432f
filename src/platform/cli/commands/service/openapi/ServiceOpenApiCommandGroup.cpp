#include "platform/cli/commands/service/openapi/ServiceOpenApiCommandGroup.h"

#include "platform/cli/commands/service/openapi/Show.h"

namespace ostrel::platform::cli::commands::service::openapi {

ServiceOpenApiCommandGroup::ServiceOpenApiCommandGroup()
    : TableGroup("Displays service openApi", {{"show", child<Show>}}) {}

}  // namespace ostrel::platform::cli::commands::service::openapi
