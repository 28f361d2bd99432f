#include "platform/cli/commands/api/service/ApiServiceCommandGroup.h"

#include "platform/cli/commands/api/service/Show.h"

namespace ostrel::platform::cli::commands::api::service {

ApiServiceCommandGroup::ApiServiceCommandGroup() : TableGroup("Shows service information", {{"show", child<Show>}}) {}

}  // namespace ostrel::platform::cli::commands::api::service
