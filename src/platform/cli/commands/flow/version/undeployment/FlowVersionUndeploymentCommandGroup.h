#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow::version::undeployment {

// "flow version undeployment": the undeployment plans of a flow version.
class FlowVersionUndeploymentCommandGroup final : public flow::Hidden<CommandGroup> {
public:
    std::string getDescription() const override { return "Manages flow undeployments"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::version::undeployment
