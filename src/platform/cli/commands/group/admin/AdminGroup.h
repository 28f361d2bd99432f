#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::group::admin {

// "group admin": the holders of the group's "GroupAdmin" role.
class AdminGroup final : public TableGroup {
public:
    AdminGroup();
};

}  // namespace ostrel::platform::cli::commands::group::admin
