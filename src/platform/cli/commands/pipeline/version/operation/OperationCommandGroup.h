#pragma once

#include "platform/cli/commands/flow/pipeline/ChildGroups.h"
#include "platform/cli/commands/pipeline/version/operation/List.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation": the operations requested on a pipeline version.
using OperationCommandGroup = flow::pipeline::ListGroup<TableGroup, "Displays pipeline versions operations", List>;

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
