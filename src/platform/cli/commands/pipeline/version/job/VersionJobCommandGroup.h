#pragma once

#include "platform/cli/commands/flow/pipeline/ChildGroups.h"
#include "platform/cli/commands/pipeline/version/job/List.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job": the jobs a pipeline version has run.
using VersionJobCommandGroup = flow::pipeline::ListShowGroup<TableGroup, "Displays pipeline versions jobs", List, Show>;

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
