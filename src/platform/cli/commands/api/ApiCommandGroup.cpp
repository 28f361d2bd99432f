#include "platform/cli/commands/api/ApiCommandGroup.h"

#include "platform/cli/commands/api/Get.h"
#include "platform/cli/commands/api/List.h"
#include "platform/cli/commands/api/service/ApiServiceCommandGroup.h"
#include "platform/cli/commands/api/token/TokenCommandGroup.h"

namespace ostrel::platform::cli::commands::api {

constexpr TableGroup::Child API_CHILDREN[] = {{"get", childOf<Get>},
                                              {"list", childOf<List>},
                                              {"token", childOf<token::TokenCommandGroup>},
                                              {"service", childOf<service::ApiServiceCommandGroup>}};

ApiCommandGroup::ApiCommandGroup()
    : TableGroup("Displays Platform APIs, OAuth2 Token and service information", API_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::api
