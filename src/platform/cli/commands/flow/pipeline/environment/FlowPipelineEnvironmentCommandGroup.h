#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

using FlowPipelineEnvironmentCommandGroup = ListGroup<Hidden<TableGroup>, "Displays runtime environments", List>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
