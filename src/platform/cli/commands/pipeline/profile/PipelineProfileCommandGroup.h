#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile": the resource profiles.
class PipelineProfileCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays pipeline profiles"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::profile
