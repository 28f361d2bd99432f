#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::service::manifest {

// "service manifest": its manifest.
class ServiceManifestCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays service manifest"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::service::manifest
