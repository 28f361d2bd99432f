#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member": the users, apps and invitations of a group.
class MemberGroup final : public TableGroup {
public:
    MemberGroup();
};

}  // namespace ostrel::platform::cli::commands::group::member
