#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::permission {

// "permission": the permissions of the signed-in app, the permission report and the access filters.
class PermissionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages permissions"; }
    std::string getExtendedHelp() const override;
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::permission
