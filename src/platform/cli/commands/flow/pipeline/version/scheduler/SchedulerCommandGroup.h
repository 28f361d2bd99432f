#pragma once

#include "platform/cli/commands/flow/pipeline/FixedGroup.h"
#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

class SchedulerCommandGroup final : public FixedGroup {
public:
    SchedulerCommandGroup()
        : FixedGroup("Manages schedulers for flow pipelines", {{"get", makeChild<Get>}, {"set", makeChild<Set>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
