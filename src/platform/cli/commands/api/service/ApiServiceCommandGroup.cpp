#include "platform/cli/commands/api/service/ApiServiceCommandGroup.h"

#include "platform/cli/commands/api/service/Show.h"

namespace ostrel::platform::cli::commands::api::service {

CommandMap ApiServiceCommandGroup::createChildCommands() {
    CommandMap children;
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::api::service
