#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/service/version/List.h"

namespace ostrel::platform::cli::commands::service::version {

// "service version": the versions of a service.
using ServiceVersionCommandGroup = ListGroup<TableGroup, "Displays service versions", List>;

}  // namespace ostrel::platform::cli::commands::service::version
