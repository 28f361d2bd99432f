#include "platform/cli/commands/api/token/TokenCommandGroup.h"

#include "platform/cli/commands/api/token/Get.h"

namespace ostrel::platform::cli::commands::api::token {

TokenCommandGroup::TokenCommandGroup() : TableGroup("Gets an OAuth2 access token", {{"get", child<Get>}}) {}

}  // namespace ostrel::platform::cli::commands::api::token
