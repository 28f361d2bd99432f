#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::project {

// "project": projects, their members, administrators, access and policies.
class ProjectCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages projects"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::project
