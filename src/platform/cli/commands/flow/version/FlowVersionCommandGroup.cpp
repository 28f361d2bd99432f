#include "platform/cli/commands/flow/version/FlowVersionCommandGroup.h"

#include "platform/cli/commands/flow/version/VersionCommands.h"
#include "platform/cli/commands/flow/version/deployment/FlowDeploymentCommandGroup.h"
#include "platform/cli/commands/flow/version/undeployment/FlowVersionUndeploymentCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::version {

CommandMap FlowVersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["delete"] = std::make_unique<Delete>();
    children["deployment"] = std::make_unique<deployment::FlowDeploymentCommandGroup>();
    children["undeployment"] = std::make_unique<undeployment::FlowVersionUndeploymentCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::version
