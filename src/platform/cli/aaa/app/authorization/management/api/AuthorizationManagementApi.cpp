/*
 * Maps each method to one REST call: it collects path and query values in RestArgs and passes them
 * with an endpoint definition to client_.call, whose optional result is returned unchanged.
 * introspect sends no client ID, while getApp puts one in the path.
 */
#include "platform/cli/aaa/app/authorization/management/api/AuthorizationManagementApi.h"

namespace ostrel::platform::cli::aaa::app::authorization::management::api {

using aaa::model::AuthorizationResponse;
using apiclient::argumentText;
using apiclient::RestArgs;

std::optional<AuthorizationResponse> AuthorizationManagementApi::introspect(
    const std::optional<bool>& includeAllPermissions) const {
    return client_.call(introspectApplicationAuthorization,
                        RestArgs().query("includeAllPermissions", argumentText(includeAllPermissions)));
}

std::optional<AuthorizationResponse> AuthorizationManagementApi::introspect(
    const std::map<std::string, std::string>& encodedQuery) const {
    // The map overloads use their own endpoint definitions and hand the whole query to
    // encodedQueries, so callers pass names and values already encoded.
    return client_.call(introspectApplicationAuthorizationWithMap, RestArgs().encodedQueries(encodedQuery));
}

std::optional<AuthorizationResponse> AuthorizationManagementApi::getApp(
    const std::string& clientId, const std::optional<bool>& includeAllPermissions) const {
    return client_.call(
        getAppAuthorizationManagement,
        RestArgs().path("clientId", clientId).query("includeAllPermissions", argumentText(includeAllPermissions)));
}

std::optional<AuthorizationResponse> AuthorizationManagementApi::getApp(
    const std::string& clientId, const std::map<std::string, std::string>& encodedQuery) const {
    // The client ID still goes through path, separate from the encoded query.
    return client_.call(getAppAuthorizationManagementWithMap,
                        RestArgs().path("clientId", clientId).encodedQueries(encodedQuery));
}

}  // namespace ostrel::platform::cli::aaa::app::authorization::management::api
