#include "platform/cli/commands/api/ApiCommandGroup.h"

#include "platform/cli/commands/api/Get.h"
#include "platform/cli/commands/api/List.h"
#include "platform/cli/commands/api/service/ApiServiceCommandGroup.h"
#include "platform/cli/commands/api/token/TokenCommandGroup.h"

namespace ostrel::platform::cli::commands::api {

CommandMap ApiCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<Get>();
    children["list"] = std::make_unique<List>();
    children["token"] = std::make_unique<token::TokenCommandGroup>();
    children["service"] = std::make_unique<service::ApiServiceCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::api
