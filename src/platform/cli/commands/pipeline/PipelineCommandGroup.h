#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline": pipelines, their templates and versions on the version-2 pipeline service.
class PipelineCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages pipelines, templates and versions"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline
