#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/share/model/ShareRecords.h"

namespace ostrel::platform::cli::share {

// Grants a user, a group or an app permissions on platform resources, and removes them again.
class AuthorizationShareApi {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;

    static inline const Operation<model::AuthorizationResponse> shareUserAuthorization{
        {"AuthorizationShareApi",
         "shareUserAuthorization",
         {"String", "NewPermissions"},
         "POST",
         "/user/{userId}/authorization/share/permissions",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};
    static inline const Operation<model::GroupPermissions> shareGroupAuthorization{
        {"AuthorizationShareApi",
         "shareGroupAuthorization",
         {"String", "NewPermissions"},
         "POST",
         "/group/{groupId}/authorization/share/permissions",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};
    static inline const Operation<model::AppAuthorizationResponse> shareAppAuthorization{
        {"AuthorizationShareApi",
         "shareAppAuthorization",
         {"String", "NewPermissions"},
         "POST",
         "/app/{appId}/authorization/share/permissions",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};
    static inline const Operation<void> removePermissionsByResource{{"AuthorizationShareApi",
                                                                     "removePermissionsByResource",
                                                                     {"String", "String", "String", "String"},
                                                                     "DELETE",
                                                                     "/permissions",
                                                                     {{"Accept", "application/json"}}}};
    static inline const Operation<void> removePermissionsByResourceWithMap{{"AuthorizationShareApi",
                                                                            "removePermissionsByResource",
                                                                            {"Map"},
                                                                            "DELETE",
                                                                            "/permissions",
                                                                            {{"Accept", "application/json"}}}};

    explicit AuthorizationShareApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::AuthorizationResponse> shareWithUser(const std::string& userId,
                                                              const model::NewPermissions& body) const;
    std::optional<model::GroupPermissions> shareWithGroup(const std::string& groupId,
                                                          const model::NewPermissions& body) const;
    std::optional<model::AppAuthorizationResponse> shareWithApp(const std::string& appId,
                                                                const model::NewPermissions& body) const;
    // Sends only the keys that are given, in the order zri, userId, groupId, appId.
    void removePermissions(const std::optional<std::string>& zri, const std::optional<std::string>& userId,
                           const std::optional<std::string>& groupId, const std::optional<std::string>& appId) const;
    // The keys and values of the map, taken as already percent-encoded.
    void removePermissions(const std::map<std::string, std::string>& encodedQuery) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::share
