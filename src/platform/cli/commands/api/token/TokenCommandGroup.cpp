#include "platform/cli/commands/api/token/TokenCommandGroup.h"

#include "platform/cli/commands/api/token/Get.h"

namespace ostrel::platform::cli::commands::api::token {

CommandMap TokenCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<Get>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::api::token
