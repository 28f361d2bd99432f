#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access": who may use a project and which project policies apply to whom.
class AccessCommandGroup final : public TableGroup {
public:
    AccessCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::project::access
