#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member": the users, apps and invitations of a group.
class MemberGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages group members"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::group::member
