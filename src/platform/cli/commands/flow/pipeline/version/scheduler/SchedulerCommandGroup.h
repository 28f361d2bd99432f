#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

class SchedulerCommandGroup final : public Hidden<FixedGroup> {
public:
    SchedulerCommandGroup()
        : Hidden("Manages schedulers for flow pipelines", {{"get", makeChild<Get>}, {"set", makeChild<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
