#pragma once

#include "platform/cli/commands/schema/permission/SchemaPermissionChange.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission revoke <schema ZRI>": removes the chosen permissions of each user, group and app.
class Revoke final : public SchemaPermissionChange {
public:
    Revoke() : SchemaPermissionChange(false) {}
    std::string getDescription() const override { return "Revokes access permissions to a schema"; }
};

}  // namespace ostrel::platform::cli::commands::schema::permission
