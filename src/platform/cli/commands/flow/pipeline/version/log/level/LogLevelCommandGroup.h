#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

class LogLevelCommandGroup final : public Hidden<FixedGroup> {
public:
    LogLevelCommandGroup() : Hidden("Manages logging levels", {{"get", makeChild<Get>}, {"set", makeChild<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
