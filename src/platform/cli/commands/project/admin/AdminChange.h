#pragma once

#include <string>

#include "platform/cli/commands/TwoWayCommand.h"
#include "platform/cli/commands/project/admin/AdminProject.h"

namespace ostrel::platform::cli::commands::project::admin {

// "project admin add|remove <project ZRI> --user ... --app ... [--membership]": add makes each identity a member and
// gives it the project's administrator role; remove takes the role (and with --membership the membership) from
// each. One line per identity as it is done.
class AdminChange final : public TwoWayCommand {
public:
    explicit AdminChange(bool remove)
        : TwoWayCommand(remove, "Adds a member as administrator to a project",
                        "Removes administrator role of a member of a project") {}
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AdminIdentities identities_;
    bool membership_ = false;
};

}  // namespace ostrel::platform::cli::commands::project::admin
