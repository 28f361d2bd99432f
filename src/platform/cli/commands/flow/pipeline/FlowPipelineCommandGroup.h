#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline": the commands of the version-3 pipeline service; hidden, like every node below it but "version log".
class FlowPipelineCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages flow pipelines"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
