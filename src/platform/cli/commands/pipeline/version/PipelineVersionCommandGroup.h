#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version": the versions of a pipeline.
class PipelineVersionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages pipeline versions"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
