#include "platform/cli/commands/api/service/ApiServiceCommandGroup.h"

#include "platform/cli/commands/api/service/Show.h"

namespace ostrel::platform::cli::commands::api::service {

constexpr TableGroup::Child API_SERVICE_CHILDREN[] = {{"show", childOf<Show>}};

ApiServiceCommandGroup::ApiServiceCommandGroup() : TableGroup("Shows service information", API_SERVICE_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::api::service
