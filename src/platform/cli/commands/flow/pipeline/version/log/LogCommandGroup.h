#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log {

class LogCommandGroup final : public FixedGroup {
public:
    LogCommandGroup()
        : FixedGroup("Manages logging levels for flow pipelines", {{"level", makeChild<level::LogLevelCommandGroup>}}) {
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log
