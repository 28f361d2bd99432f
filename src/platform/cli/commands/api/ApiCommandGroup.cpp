#include "platform/cli/commands/api/ApiCommandGroup.h"

#include "platform/cli/commands/api/Get.h"
#include "platform/cli/commands/api/List.h"
#include "platform/cli/commands/api/service/ApiServiceCommandGroup.h"
#include "platform/cli/commands/api/token/TokenCommandGroup.h"

namespace ostrel::platform::cli::commands::api {

ApiCommandGroup::ApiCommandGroup()
    : TableGroup("Displays Platform APIs, OAuth2 Token and service information",
                 {{"get", child<Get>},
                  {"list", child<List>},
                  {"token", child<token::TokenCommandGroup>},
                  {"service", child<service::ApiServiceCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::api
