#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template": the pipeline templates.
class PipelineTemplateCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages pipeline templates"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
