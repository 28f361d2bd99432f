#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile": the resource profiles.
using PipelineProfileCommandGroup = ListGroup<TableGroup, "Displays pipeline profiles", List>;

}  // namespace ostrel::platform::cli::commands::pipeline::profile
