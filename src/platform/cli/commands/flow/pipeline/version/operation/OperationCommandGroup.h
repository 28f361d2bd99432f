#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/version/operation/List.h"
#include "platform/cli/commands/flow/pipeline/version/operation/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

using OperationCommandGroup = ListShowGroup<Hidden<TableGroup>, "Displays pipeline versions operations", List, Show>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
