#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/pipeline/version/operation/List.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation": the operations requested on a pipeline version.
using OperationCommandGroup = ListGroup<TableGroup, "Displays pipeline versions operations", List>;

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
