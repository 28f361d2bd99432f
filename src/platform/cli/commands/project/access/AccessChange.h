#pragma once

#include <string>

#include "platform/cli/commands/TwoWayCommand.h"
#include "platform/cli/commands/project/access/AccessOptions.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access grant|revoke <project ZRI>": membership of identities, policies attached to them, or policies
// attached to the project. Grant sends one request per identity (all policies at once) and revoke one per identity
// and policy; one line per request that succeeded, stopping at the first failure.
class AccessChange final : public TwoWayCommand {
public:
    explicit AccessChange(bool revoke)
        : TwoWayCommand(revoke, "Grants access to a project to a user, app, or group",
                        "Revokes access to a project from a user, app, or group") {}
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void grant(ExecutionContext& context, AccessOptions::Mode mode, const std::string& shownProject);
    void revoke(ExecutionContext& context, AccessOptions::Mode mode, const std::string& shownProject);

    AccessOptions options_;
};

}  // namespace ostrel::platform::cli::commands::project::access
