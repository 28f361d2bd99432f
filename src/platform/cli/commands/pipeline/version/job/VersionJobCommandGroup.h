#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job": the jobs a pipeline version has run.
class VersionJobCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays pipeline versions jobs"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
