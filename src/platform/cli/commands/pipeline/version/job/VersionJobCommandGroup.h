#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/pipeline/version/job/List.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job": the jobs a pipeline version has run.
using VersionJobCommandGroup = ListShowGroup<TableGroup, "Displays pipeline versions jobs", List, Show>;

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
