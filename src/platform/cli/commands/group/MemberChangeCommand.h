#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/apiclient/RestClient.h"
#include "zri/PrincipalEnum.h"

namespace ostrel::platform::cli::commands::group {

class GroupPrincipals;

// The base of the commands that add or remove users and apps of a group (as members or administrators):
// "<group ID>" with --user and --app lists. Each user, then each app, is changed in the order given and its message
// printed at once (not in quiet output); a failure leaves the ones before it changed.
class MemberChangeCommand : public TextCommand {
public:
    // The option descriptions: "List of user IDs you want to " + what and likewise for apps.
    explicit MemberChangeCommand(std::string what)
        : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), what_(std::move(what)) {}
    std::string executeVerbose(ExecutionContext& context) final;

protected:
    struct Change {
        const GroupPrincipals& principals;
        const apiclient::RestClient& groups;
    };
    // Makes the change for one user or app and gives its message.
    virtual std::string change(ExecutionContext& context, const Change& group, zri::PrincipalEnum kind,
                               const std::string& id, const std::string& zri) = 0;
    // Runs before the first change (the administrator role look-up).
    virtual void prepare(ExecutionContext&, const Change&) {}
    void declareOptions(CommandOptions& options) override;

private:
    std::string what_;
    std::vector<std::string> params_;
    std::vector<std::string> users_;
    std::vector<std::string> apps_;
};

}  // namespace ostrel::platform::cli::commands::group
