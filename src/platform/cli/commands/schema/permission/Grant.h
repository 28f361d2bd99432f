#pragma once

#include "platform/cli/commands/schema/permission/SchemaPermissionChange.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission grant <schema ZRI>": adds the chosen permissions for each user, group and app.
class Grant final : public SchemaPermissionChange {
public:
    Grant() : SchemaPermissionChange(true) {}
    std::string getDescription() const override { return "Grants access permissions to a schema"; }
};

}  // namespace ostrel::platform::cli::commands::schema::permission
