#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

class LogLevelCommandGroup final : public Hidden<TableGroup> {
public:
    LogLevelCommandGroup() : Hidden("Manages logging levels", {{"get", child<Get>}, {"set", child<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
