#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

class SchedulerCommandGroup final : public Hidden<TableGroup> {
public:
    SchedulerCommandGroup()
        : Hidden("Manages schedulers for flow pipelines", {{"get", child<Get>}, {"set", child<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
