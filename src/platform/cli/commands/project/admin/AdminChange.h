#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/commands/project/admin/AdminProject.h"

namespace ostrel::platform::cli::commands::project::admin {

// "project admin add|remove <project ZRI> --user ... --app ... [--membership]": add makes each identity a member and
// gives it the project's administrator role; remove takes the role (and with --membership the membership) from
// each. One line per identity as it is done.
class AdminChange final : public TextCommand {
public:
    explicit AdminChange(bool remove) : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), remove_(remove) {}
    std::string getDescription() const override {
        return remove_ ? "Removes administrator role of a member of a project"
                       : "Adds a member as administrator to a project";
    }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool remove_;
    AdminIdentities identities_;
    bool membership_ = false;
};

}  // namespace ostrel::platform::cli::commands::project::admin
