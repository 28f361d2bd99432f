#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/commands/project/access/AccessOptions.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access revoke <project ZRI>": the reverse of grant, one request and one line per identity and policy.
class Revoke final : public TextCommand {
public:
    Revoke() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Revokes access to a project from a user, app, or group"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AccessOptions options_;
};

}  // namespace ostrel::platform::cli::commands::project::access
