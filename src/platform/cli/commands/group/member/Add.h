#pragma once

#include "platform/cli/commands/group/MemberChangeCommand.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member add <group ID> --user ... --app ...": makes the users and apps members of the group.
class Add final : public MemberChangeCommand {
public:
    Add()
        : MemberChangeCommand("add to a group, separated by space", "add to a group, separated by space") {}
    std::string getDescription() const override { return "Adds a member to a group"; }

protected:
    std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                       const std::string& zri) override;
};

}  // namespace ostrel::platform::cli::commands::group::member
