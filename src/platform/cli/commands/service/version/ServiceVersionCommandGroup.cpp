#include "platform/cli/commands/service/version/ServiceVersionCommandGroup.h"

#include "platform/cli/commands/service/version/List.h"

namespace ostrel::platform::cli::commands::service::version {

constexpr TableGroup::Child SERVICE_VERSION_CHILDREN[] = {{"list", childOf<List>}};

ServiceVersionCommandGroup::ServiceVersionCommandGroup()
    : TableGroup("Displays service versions", SERVICE_VERSION_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::service::version
