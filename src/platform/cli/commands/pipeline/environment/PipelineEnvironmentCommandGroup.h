#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

// "pipeline environment": the runtime environments templates can name.
class PipelineEnvironmentCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays runtime environments"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::environment
