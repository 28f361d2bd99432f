#include "platform/cli/commands/flow/version/undeployment/FlowVersionUndeploymentCommandGroup.h"

#include "platform/cli/commands/flow/version/PlanCommands.h"

namespace ostrel::platform::cli::commands::flow::version::undeployment {

CommandMap FlowVersionUndeploymentCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<PlanCreate<UndeploymentPlan>>();
    children["list"] = std::make_unique<PlanList<UndeploymentPlan>>();
    children["show"] = std::make_unique<PlanShow<UndeploymentPlan>>();
    children["execute"] = std::make_unique<PlanExecute<UndeploymentPlan>>();
    children["delete"] = std::make_unique<PlanDelete<UndeploymentPlan>>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::version::undeployment
