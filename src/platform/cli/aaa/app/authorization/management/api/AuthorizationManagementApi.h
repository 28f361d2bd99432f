#pragma once

#include "platform/cli/aaa/model/AuthorizationRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::app::authorization::management::api {

// What an app is authorized to do (built with AppAuthorizationManagementClientFactory). The client id is sent as one
// path segment: a "/" in it stays "%2F" and a lone "." or ".." is encoded, so a value never changes which path is
// called.
struct AuthorizationManagementApi : apiclient::RestInterface {
    static inline const Declare declare{"AuthorizationManagementApi", ACCEPT_JSON};

    // The signed-in app.
    static inline const auto introspectApplicationAuthorization = declare.get<aaa::model::AuthorizationResponse>(
        "introspectApplicationAuthorization", "/app/me/authorization", flag("includeAllPermissions"));
    static inline const auto getAppAuthorizationManagement =
        declare.get<aaa::model::AuthorizationResponse>("getAppAuthorizationManagement", "/app/{clientId}/authorization",
                                                       path("clientId"), flag("includeAllPermissions"));
};

}  // namespace ostrel::platform::cli::aaa::app::authorization::management::api
