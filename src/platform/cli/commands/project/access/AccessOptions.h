#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "zri/PrincipalEnum.h"

namespace ostrel::platform::cli {
class CommandOptions;
class ConsoleFormatHelper;
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::project::access {

// The options that grant and revoke share, their checks and the identities they name.
struct AccessOptions {
    struct Descriptions {
        std::string user, app, group, policy, project;
    };
    // One identity as typed, with its kind.
    struct Identity {
        zri::PrincipalEnum kind;
        std::string id;
    };
    enum class Mode { MEMBERSHIP, MEMBER_POLICIES, PROJECT_POLICIES };

    std::vector<std::string> params;
    std::vector<std::string> users, apps, groups, policies;
    bool project = false;

    void declare(CommandOptions& options, const Descriptions& descriptions);
    // The checks before any request (a ParameterException each), then the mode the options choose.
    Mode check() const;
    // Users, then apps, then groups, as typed.
    std::vector<Identity> identities() const;
    const std::string& projectZri() const { return params.at(0); }
    // The body naming every --policy value in order.
    aaa::project::management::model::AttachedPolicies attachedPolicies() const;
    // The policies coloured and joined by ", ".
    std::string policyList(const ConsoleFormatHelper& format) const;

    // The identity's resource name (a realm lookup each time).
    static std::string memberZri(ExecutionContext& context, const Identity& identity);
    // "User", "Application", "Group", "Realm", else "-".
    static std::string typeWord(zri::PrincipalEnum kind);
};

}  // namespace ostrel::platform::cli::commands::project::access
