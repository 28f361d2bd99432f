#include "platform/cli/commands/api/token/TokenCommandGroup.h"

#include "platform/cli/commands/api/token/Get.h"

namespace ostrel::platform::cli::commands::api::token {

constexpr TableGroup::Child TOKEN_CHILDREN[] = {{"get", childOf<Get>}};

TokenCommandGroup::TokenCommandGroup() : TableGroup("Gets an OAuth2 access token", TOKEN_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::api::token
