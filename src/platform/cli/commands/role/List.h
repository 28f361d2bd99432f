#pragma once

#include <string>

#include "platform/cli/commands/role/RoleListing.h"

namespace ostrel::platform::cli::commands::role {

// "role list <realm/project/group ZRI> [--role-name]": the roles that belong to the resource, in the service's order.
class List final : public RoleListing {
public:
    List() : RoleListing(false, "resource ZRI", "Either realm/project/group ZRI") {}
    std::string getDescription() const override { return "Lists roles"; }
    void listRows(ExecutionContext& context, RowWriter<Role>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::role
