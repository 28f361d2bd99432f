#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

using LogLevelCommandGroup = GetSetGroup<Hidden<TableGroup>, "Manages logging levels", Get, Set>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
