#include "platform/cli/commands/service/version/ServiceVersionCommandGroup.h"

#include "platform/cli/commands/service/version/List.h"

namespace ostrel::platform::cli::commands::service::version {

CommandMap ServiceVersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::service::version
