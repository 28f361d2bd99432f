#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/commands/project/admin/AdminProject.h"

namespace ostrel::platform::cli::commands::project::admin {

// "project admin remove <project ZRI> --user ... --app ... [--membership]": takes the administrator role (and with
// --membership the membership) from each identity, printing one line per identity as it is done.
class Remove final : public TextCommand {
public:
    Remove() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Removes administrator role of a member of a project"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AdminIdentities identities_;
    bool membership_ = false;
};

}  // namespace ostrel::platform::cli::commands::project::admin
