#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandGroup.h"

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

CommandMap FlowPipelineVersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["activate"] = std::make_unique<Activate>();
    children["cancel"] = std::make_unique<Cancel>();
    children["deactivate"] = std::make_unique<Deactivate>();
    children["pause"] = std::make_unique<Pause>();
    children["resume"] = std::make_unique<Resume>();
    children["upgrade"] = std::make_unique<Upgrade>();
    children["show"] = std::make_unique<Show>();
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["wait"] = std::make_unique<Wait>();
    children["log"] = std::make_unique<log::LogCommandGroup>();
    children["scheduler"] = std::make_unique<scheduler::SchedulerCommandGroup>();
    children["job"] = std::make_unique<job::JobCommandGroup>();
    children["operation"] = std::make_unique<operation::OperationCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
