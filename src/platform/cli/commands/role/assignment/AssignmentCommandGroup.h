#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::role::assignment {

// "role assignment": roles given to and taken from users and apps, and who holds what.
class AssignmentCommandGroup final : public TableGroup {
public:
    AssignmentCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::role::assignment
