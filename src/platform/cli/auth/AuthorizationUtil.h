#pragma once

#include <string>
#include <vector>

#include "platform/cli/auth/Action.h"
#include "platform/cli/credentials/Environment.h"
#include "platform/cli/share/model/ShareRecords.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::auth {

// The bodies of share requests and the services that own their actions.
class AuthorizationUtil {
public:
    // "authorization" for the share action, else the catalog service of the environment.
    static std::string getServiceId(Action action, credentials::Environment environment);

    // For each action in order, an allowing permission on the resource and one on everything below it
    // (the resource name followed by ":*").
    static share::model::NewPermissions buildPermissions(credentials::Environment environment, const zri::ZRI& resource,
                                                         const std::vector<Action>& actions);
};

}  // namespace ostrel::platform::cli::auth
