#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/permission/access/filter/List.h"
#include "platform/cli/commands/permission/access/filter/Show.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

// "permission access filter": the access filters available for attachment to a realm.
using FilterCommandGroup = ListShowGroup<TableGroup, "Manages filters", List, Show>;

}  // namespace ostrel::platform::cli::commands::permission::access::filter
