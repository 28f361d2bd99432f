#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

using FlowPipelineProfileCommandGroup = ListGroup<Hidden<TableGroup>, "Displays flow pipeline profiles", List>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
