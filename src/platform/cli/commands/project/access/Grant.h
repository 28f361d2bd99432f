#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/commands/project/access/AccessOptions.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access grant <project ZRI>": membership of identities, policies attached to them, or policies attached to
// the project; one line per request that succeeded, stopping at the first failure.
class Grant final : public TextCommand {
public:
    Grant() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Grants access to a project to a user, app, or group"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    AccessOptions options_;
};

}  // namespace ostrel::platform::cli::commands::project::access
