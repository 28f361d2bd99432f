#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

// "pipeline environment": the runtime environments templates can name.
using PipelineEnvironmentCommandGroup = ListGroup<TableGroup, "Displays runtime environments", List>;

}  // namespace ostrel::platform::cli::commands::pipeline::environment
