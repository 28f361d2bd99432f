#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::project::policy {

// "project policy": the policies of one project, from policy definition files.
class PolicyCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages project policies"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::project::policy
