#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact": the artifacts of the artifact service. Hidden, with all its commands: they run when named.
class ArtifactCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages artifacts"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::artifact
