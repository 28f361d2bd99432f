#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/version/job/List.h"
#include "platform/cli/commands/flow/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

using JobCommandGroup = ListShowGroup<Hidden<TableGroup>, "Displays flow pipeline versions jobs", List, Show>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
