#include "platform/cli/commands/service/openapi/ServiceOpenApiCommandGroup.h"

#include "platform/cli/commands/service/openapi/Show.h"

namespace ostrel::platform::cli::commands::service::openapi {

CommandMap ServiceOpenApiCommandGroup::createChildCommands() {
    CommandMap children;
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::service::openapi
