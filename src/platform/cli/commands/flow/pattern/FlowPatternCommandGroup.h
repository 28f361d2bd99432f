#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow::pattern {

// "flow pattern": flow patterns and their versions.
class FlowPatternCommandGroup final : public flow::Hidden<CommandGroup> {
public:
    std::string getDescription() const override { return "Manages flow patterns"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::pattern
