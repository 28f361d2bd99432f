#pragma once

#include "platform/cli/commands/flow/pipeline/FixedGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

class LogLevelCommandGroup final : public FixedGroup {
public:
    LogLevelCommandGroup() : FixedGroup("Manages logging levels", {{"get", makeChild<Get>}, {"set", makeChild<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
