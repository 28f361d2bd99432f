#include "platform/cli/commands/flow/version/deployment/FlowDeploymentCommandGroup.h"

#include "platform/cli/commands/flow/version/PlanCommands.h"

namespace ostrel::platform::cli::commands::flow::version::deployment {

CommandMap FlowDeploymentCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<PlanCreate<DeploymentPlan>>();
    children["list"] = std::make_unique<PlanList<DeploymentPlan>>();
    children["show"] = std::make_unique<PlanShow<DeploymentPlan>>();
    children["execute"] = std::make_unique<PlanExecute<DeploymentPlan>>();
    children["delete"] = std::make_unique<PlanDelete<DeploymentPlan>>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::version::deployment
