#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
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
class FlowPipelineVersionCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPipelineVersionCommandGroup()
        : Hidden("Manages flow pipeline versions", {{"activate", child<Activate>},
                                                    {"cancel", child<Cancel>},
                                                    {"deactivate", child<Deactivate>},
                                                    {"pause", child<Pause>},
                                                    {"resume", child<Resume>},
                                                    {"upgrade", child<Upgrade>},
                                                    {"show", child<Show>},
                                                    {"create", child<Create>},
                                                    {"delete", child<Delete>},
                                                    {"list", child<List>},
                                                    {"wait", child<Wait>},
                                                    {"log", child<log::LogCommandGroup>},
                                                    {"scheduler", child<scheduler::SchedulerCommandGroup>},
                                                    {"job", child<job::JobCommandGroup>},
                                                    {"operation", child<operation::OperationCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
