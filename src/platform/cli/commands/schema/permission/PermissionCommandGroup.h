#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission": grants, revokes and lists the permissions of users, groups and apps on a schema.
class PermissionCommandGroup final : public TableGroup {
public:
    static constexpr int DEFAULT_LIMIT = 100;

    PermissionCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::schema::permission
