#include "platform/cli/commands/service/version/ServiceVersionCommandGroup.h"

#include "platform/cli/commands/service/version/List.h"

namespace ostrel::platform::cli::commands::service::version {

ServiceVersionCommandGroup::ServiceVersionCommandGroup()
    : TableGroup("Displays service versions", {{"list", child<List>}}) {}

}  // namespace ostrel::platform::cli::commands::service::version
