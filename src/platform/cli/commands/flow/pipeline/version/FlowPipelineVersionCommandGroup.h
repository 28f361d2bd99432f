#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/version/Activate.h"
#include "platform/cli/commands/flow/pipeline/version/Create.h"
#include "platform/cli/commands/flow/pipeline/version/Delete.h"
#include "platform/cli/commands/flow/pipeline/version/List.h"
#include "platform/cli/commands/flow/pipeline/version/Show.h"
#include "platform/cli/commands/flow/pipeline/version/StateOperations.h"
#include "platform/cli/commands/flow/pipeline/version/Wait.h"
#include "platform/cli/commands/flow/pipeline/version/job/JobCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/LogCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/operation/OperationCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version": the versions of a pipeline.
class FlowPipelineVersionCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPipelineVersionCommandGroup()
        : Hidden("Manages flow pipeline versions", {{"activate", makeChild<Activate>},
                                                    {"cancel", makeChild<Cancel>},
                                                    {"deactivate", makeChild<Deactivate>},
                                                    {"pause", makeChild<Pause>},
                                                    {"resume", makeChild<Resume>},
                                                    {"upgrade", makeChild<Upgrade>},
                                                    {"show", makeChild<Show>},
                                                    {"create", makeChild<Create>},
                                                    {"delete", makeChild<Delete>},
                                                    {"list", makeChild<List>},
                                                    {"wait", makeChild<Wait>},
                                                    {"log", makeChild<log::LogCommandGroup>},
                                                    {"scheduler", makeChild<scheduler::SchedulerCommandGroup>},
                                                    {"job", makeChild<job::JobCommandGroup>},
                                                    {"operation", makeChild<operation::OperationCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
