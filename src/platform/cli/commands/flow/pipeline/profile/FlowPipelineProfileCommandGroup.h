#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

class FlowPipelineProfileCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays flow pipeline profiles"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["list"] = std::make_unique<List>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
