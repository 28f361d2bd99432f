#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/share/model/ShareRecords.h"

namespace ostrel::platform::cli::share::api {

// Grants a user, a group or an app permissions on platform resources, and removes them again.
struct AuthorizationShareApi : apiclient::RestInterface {
    static inline const Declare declare{"AuthorizationShareApi", SEND_JSON};
    static inline const Declare reading = declare.with(ACCEPT_JSON);

    static inline const auto shareUserAuthorization = declare.post<model::AuthorizationResponse>(
        "shareUserAuthorization", "/user/{userId}/authorization/share/permissions", path("userId"),
        body<model::NewPermissions>("NewPermissions"));
    static inline const auto shareGroupAuthorization = declare.post<model::GroupPermissions>(
        "shareGroupAuthorization", "/group/{groupId}/authorization/share/permissions", path("groupId"),
        body<model::NewPermissions>("NewPermissions"));
    static inline const auto shareAppAuthorization = declare.post<model::AppAuthorizationResponse>(
        "shareAppAuthorization", "/app/{appId}/authorization/share/permissions", path("appId"),
        body<model::NewPermissions>("NewPermissions"));
    // Sends only the keys that are given, in the order zri, userId, groupId, appId.
    static inline const auto removePermissionsByResource =
        reading.del("removePermissionsByResource", "/permissions", text("zri"), text("userId"), text("groupId"),
                    text("appId"));
};

}  // namespace ostrel::platform::cli::share::api
