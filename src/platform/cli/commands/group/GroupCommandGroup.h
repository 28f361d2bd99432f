#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::group {

// "group": the groups of the caller's realm, their members and administrators.
class GroupCommandGroup final : public TableGroup {
public:
    GroupCommandGroup();

    // The member check of the add and remove commands: at least one user or app ID.
    static void validate(const std::vector<std::string>& users, const std::vector<std::string>& apps);
};

}  // namespace ostrel::platform::cli::commands::group
