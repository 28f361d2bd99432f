#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow {

// "flow": flows, their versions, patterns and plans (one line per child).
class FlowCommandGroup final : public Hidden<CommandGroup> {
public:
    std::string getDescription() const override { return "Manages flow-related resources"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow
