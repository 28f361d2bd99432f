#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/cli/aaa/group/management/api/GrantsApi.h"
#include "platform/cli/auth/Action.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/share/api/AuthorizationShareApi.h"

namespace ostrel::platform::cli::commands::catalog::permission {

// "catalog permission": grants, revokes and lists the permissions of users, groups and apps on a catalog.
class PermissionCommandGroup final : public TableGroup {
public:
    static constexpr int DEFAULT_LIST_LIMIT = 100;

    PermissionCommandGroup();

    // The grants interface (account v1.1) and the sharing interface (account v1) of the run.
    static apiclient::RestClient buildGrantsApi(ExecutionContext& context);
    static apiclient::RestClient buildShareApi(ExecutionContext& context);

    // The short words of the actions ("read", "manage", ...), in order, leaving out the excluded ones, joined
    // with ", ".
    static std::string getCommaSeparatedActions(const std::vector<auth::Action>& actions,
                                                std::initializer_list<auth::Action> excluded = {});
    // The action's value with every "Resource" removed: "readResource" gives "read".
    static std::string shortWord(auth::Action action);
};

}  // namespace ostrel::platform::cli::commands::catalog::permission
