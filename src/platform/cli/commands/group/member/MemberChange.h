#pragma once

#include "platform/cli/commands/group/MemberChangeCommand.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member add|remove <group ID> --user ... --app ...": makes the users and apps members of the group, or
// removes them from it.
class MemberChange final : public MemberChangeCommand {
public:
    explicit MemberChange(bool remove)
        : MemberChangeCommand(remove ? "remove from a group, separated by space"
                                     : "add to a group, separated by space"),
          remove_(remove) {}
    std::string getDescription() const override {
        return remove_ ? "Removes a member from a group" : "Adds a member to a group";
    }

protected:
    std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                       const std::string& zri) override;

private:
    const bool remove_;
};

}  // namespace ostrel::platform::cli::commands::group::member
