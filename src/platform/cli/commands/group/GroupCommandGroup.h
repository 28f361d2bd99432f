#pragma once

#include <string>
#include <vector>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::group {

// "group": the groups of the caller's realm, their members and administrators.
class GroupCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages groups used for sharing resources"; }
    CommandMap createChildCommands() override;

    // The member check of the add and remove commands: at least one user or app ID.
    static void validate(const std::vector<std::string>& users, const std::vector<std::string>& apps);
};

}  // namespace ostrel::platform::cli::commands::group
