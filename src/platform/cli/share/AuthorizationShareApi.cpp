#include "platform/cli/share/AuthorizationShareApi.h"

namespace ostrel::platform::cli::share {

using apiclient::RestArgs;

std::optional<model::AuthorizationResponse> AuthorizationShareApi::shareWithUser(
    const std::string& userId, const model::NewPermissions& body) const {
    return client_.call(shareUserAuthorization, RestArgs().path("userId", userId).json(body));
}

std::optional<model::GroupPermissions> AuthorizationShareApi::shareWithGroup(const std::string& groupId,
                                                                             const model::NewPermissions& body) const {
    return client_.call(shareGroupAuthorization, RestArgs().path("groupId", groupId).json(body));
}

std::optional<model::AppAuthorizationResponse> AuthorizationShareApi::shareWithApp(
    const std::string& appId, const model::NewPermissions& body) const {
    return client_.call(shareAppAuthorization, RestArgs().path("appId", appId).json(body));
}

void AuthorizationShareApi::removePermissions(const std::optional<std::string>& zri,
                                              const std::optional<std::string>& userId,
                                              const std::optional<std::string>& groupId,
                                              const std::optional<std::string>& appId) const {
    client_.call(removePermissionsByResource,
                 RestArgs().query("zri", zri).query("userId", userId).query("groupId", groupId).query("appId", appId));
}

void AuthorizationShareApi::removePermissions(const std::map<std::string, std::string>& encodedQuery) const {
    client_.call(removePermissionsByResourceWithMap, RestArgs().encodedQueries(encodedQuery));
}

}  // namespace ostrel::platform::cli::share
