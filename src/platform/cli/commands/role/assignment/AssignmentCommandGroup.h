#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::role::assignment {

// "role assignment": roles given to and taken from users and apps, and who holds what.
class AssignmentCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages role assignments"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::role::assignment
