/*
 * Groups the logging commands of a pipeline version under one child, "level", which leads to the
 * commands that get and set levels.
 */
#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log {

class LogCommandGroup final : public TableGroup {
public:
    LogCommandGroup()
        : TableGroup("Manages logging levels for flow pipelines", {{"level", child<level::LogLevelCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log
