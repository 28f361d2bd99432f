#pragma once

#include "platform/cli/commands/group/admin/AdminChangeCommand.h"

namespace ostrel::platform::cli::commands::group::admin {

// "group admin add <group ID> --user ... --app ...": gives the users (made members first) and the apps the group's
// administrator role.
class Add final : public AdminChangeCommand {
public:
    Add()
        : AdminChangeCommand("add to a group as administrators, separated by space",
                             "add to a group as administrators, separated by space") {}
    std::string getDescription() const override { return "Adds a member as administrator to a group"; }

protected:
    std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                       const std::string& zri) override;
};

}  // namespace ostrel::platform::cli::commands::group::admin
