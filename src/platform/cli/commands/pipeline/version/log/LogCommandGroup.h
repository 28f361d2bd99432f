#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/version/log/GetLevel.h"
#include "platform/cli/commands/pipeline/version/log/SetLevel.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

// "pipeline version log level": reads and sets the logging levels of a version.
using LogLevelCommandGroup = GetSetGroup<TableGroup, "Manages logging levels", GetLevel, SetLevel>;

// "pipeline version log": its one child "level".
class LogCommandGroup final : public TableGroup {
public:
    LogCommandGroup() : TableGroup("Manages logging levels", {{"level", child<LogLevelCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
