#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

using SchedulerCommandGroup = GetSetGroup<Hidden<TableGroup>, "Manages schedulers for flow pipelines", Get, Set>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
