#pragma once

#include "platform/cli/commands/flow/pipeline/ChildGroups.h"
#include "platform/cli/commands/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile": the resource profiles.
using PipelineProfileCommandGroup = flow::pipeline::ListGroup<TableGroup, "Displays pipeline profiles", List>;

}  // namespace ostrel::platform::cli::commands::pipeline::profile
