#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow::version::deployment {

// "flow version deployment": the deployment plans of a flow version.
class FlowDeploymentCommandGroup final : public flow::Hidden<CommandGroup> {
public:
    std::string getDescription() const override { return "Manages flow deployments"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::version::deployment
