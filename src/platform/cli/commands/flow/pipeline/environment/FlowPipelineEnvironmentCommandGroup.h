#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

class FlowPipelineEnvironmentCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays runtime environments"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["list"] = std::make_unique<List>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
