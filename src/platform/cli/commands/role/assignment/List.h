#pragma once

#include <string>

#include "platform/cli/commands/role/RoleListing.h"

namespace ostrel::platform::cli::commands::role::assignment {

// "role assignment list <entity ZRI> [--role-name]": the roles assigned to a user or app in its realm; the name
// filter, letter case ignored, applies to the roles after every page is read.
class List final : public RoleListing {
public:
    List() : RoleListing(true, "entity ZRI", "Either user/app ZRI") {}
    std::string getDescription() const override { return "Lists assigned roles"; }
    void listRows(ExecutionContext& context, RowWriter<Role>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::role::assignment
