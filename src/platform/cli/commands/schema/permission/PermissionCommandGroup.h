#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission": grants, revokes and lists the permissions of users, groups and apps on a schema.
class PermissionCommandGroup final : public CommandGroup {
public:
    static constexpr int DEFAULT_LIMIT = 100;

    std::string getDescription() const override { return "Manages permissions of a schema"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::schema::permission
