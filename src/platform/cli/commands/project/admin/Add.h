#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/commands/project/admin/AdminProject.h"

namespace ostrel::platform::cli::commands::project::admin {

// "project admin add <project ZRI> --user ... --app ...": makes each identity a member and gives it the project's
// administrator role, printing one line per identity as it is done.
class Add final : public TextCommand {
public:
    Add() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Adds a member as administrator to a project"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AdminIdentities identities_;
};

}  // namespace ostrel::platform::cli::commands::project::admin
