#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version": the versions of a pipeline.
class FlowPipelineVersionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages flow pipeline versions"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
