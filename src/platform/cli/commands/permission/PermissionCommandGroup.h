#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::permission {

// "permission": the permissions of the signed-in app, the permission report and the access filters.
class PermissionCommandGroup final : public TableGroup {
public:
    PermissionCommandGroup();
    std::string getExtendedHelp() const override;
};

}  // namespace ostrel::platform::cli::commands::permission
