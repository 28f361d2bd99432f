#pragma once

#include "platform/cli/commands/group/admin/AdminChangeCommand.h"

namespace ostrel::platform::cli::commands::group::admin {

// "group admin remove <group ID> --user ... --app ... [--membership]": takes the group's administrator role from the
// users and apps, and with --membership their membership too.
class Remove final : public AdminChangeCommand {
public:
    Remove()
        : AdminChangeCommand("remove from a group administrators, separated by space",
                             "remove from a group administrators, separated by space") {}
    std::string getDescription() const override { return "Removes administrator role of a member of a group"; }

protected:
    void declareOptions(CommandOptions& options) override;
    std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                       const std::string& zri) override;

private:
    bool membership_ = false;
};

}  // namespace ostrel::platform::cli::commands::group::admin
