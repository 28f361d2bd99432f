#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow::version {

// "flow version": the versions of a flow and their plans.
class FlowVersionCommandGroup final : public flow::Hidden<CommandGroup> {
public:
    std::string getDescription() const override { return "Manages flow versions"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::version
