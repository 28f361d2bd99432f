#pragma once

#include "platform/cli/commands/group/MemberChangeCommand.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member remove <group ID> --user ... --app ...": removes the users and apps from the group.
class Remove final : public MemberChangeCommand {
public:
    Remove()
        : MemberChangeCommand("remove from a group, separated by space", "remove from a group, separated by space") {}
    std::string getDescription() const override { return "Removes a member from a group"; }

protected:
    std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                       const std::string& zri) override;
};

}  // namespace ostrel::platform::cli::commands::group::member
