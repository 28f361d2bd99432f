#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::permission::access {

// "permission access": the access filters attached to realms and roles, and the filters that exist.
class AccessCommandGroup final : public TableGroup {
public:
    AccessCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::permission::access
