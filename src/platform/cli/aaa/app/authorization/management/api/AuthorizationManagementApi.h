#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/cli/aaa/model/AuthorizationRecords.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::app::authorization::management::api {

// What an app is authorized to do (built with AppAuthorizationManagementClientFactory). The client id is sent as one
// path segment: a "/" in it stays "%2F" and a lone "." or ".." is encoded, so a value never changes which path is
// called.
class AuthorizationManagementApi {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;

    static inline const Operation<aaa::model::AuthorizationResponse> introspectApplicationAuthorization{
        {"AuthorizationManagementApi",
         "introspectApplicationAuthorization",
         {"Boolean"},
         "GET",
         "/app/me/authorization",
         {{"Accept", "application/json"}}}};
    static inline const Operation<aaa::model::AuthorizationResponse> introspectApplicationAuthorizationWithMap{
        {"AuthorizationManagementApi",
         "introspectApplicationAuthorization",
         {"Map"},
         "GET",
         "/app/me/authorization",
         {{"Accept", "application/json"}}}};
    static inline const Operation<aaa::model::AuthorizationResponse> getAppAuthorizationManagement{
        {"AuthorizationManagementApi",
         "getAppAuthorizationManagement",
         {"String", "Boolean"},
         "GET",
         "/app/{clientId}/authorization",
         {{"Accept", "application/json"}}}};
    static inline const Operation<aaa::model::AuthorizationResponse> getAppAuthorizationManagementWithMap{
        {"AuthorizationManagementApi",
         "getAppAuthorizationManagement",
         {"String", "Map"},
         "GET",
         "/app/{clientId}/authorization",
         {{"Accept", "application/json"}}}};

    explicit AuthorizationManagementApi(apiclient::RestClient client) : client_(std::move(client)) {}

    // The signed-in app.
    std::optional<aaa::model::AuthorizationResponse> introspect(const std::optional<bool>& includeAllPermissions) const;
    std::optional<aaa::model::AuthorizationResponse> introspect(
        const std::map<std::string, std::string>& encodedQuery) const;
    std::optional<aaa::model::AuthorizationResponse> getApp(const std::string& clientId,
                                                            const std::optional<bool>& includeAllPermissions) const;
    std::optional<aaa::model::AuthorizationResponse> getApp(
        const std::string& clientId, const std::map<std::string, std::string>& encodedQuery) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::app::authorization::management::api
