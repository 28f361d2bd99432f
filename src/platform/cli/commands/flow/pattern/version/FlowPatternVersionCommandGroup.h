#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

// "flow pattern version": the versions of a flow pattern.
class FlowPatternVersionCommandGroup final : public flow::Hidden<CommandGroup> {
public:
    std::string getDescription() const override { return "Manages flow pattern versions"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
