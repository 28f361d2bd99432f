#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/version/VersionServices.h"

namespace ostrel::platform::cli::commands::version {

// "version": the CLI's own version, its self-update and the hidden release tool.
class VersionCommandGroup final : public CommandGroup {
public:
    explicit VersionCommandGroup(VersionServices services = VersionServices::production())
        : services_(std::move(services)) {}
    std::string getDescription() const override { return "Displays and updates CLI version"; }
    CommandMap createChildCommands() override;

private:
    VersionServices services_;
};

}  // namespace ostrel::platform::cli::commands::version
