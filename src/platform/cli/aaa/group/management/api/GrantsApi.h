#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/aaa/group/management/ApiClient.h"
#include "platform/cli/aaa/group/management/model/GrantRecords.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::group::management::api {

// The grants of actions on resources to users, apps and groups (built with GroupManagementClientFactory). Every path
// value is sent as one percent-encoded segment: a "/" in a resource name or an entity id stays "%2F" and a lone "."
// or ".." is encoded, so no value can move the call to another path. The query-map forms take keys and values
// already encoded.
class GrantsApi : public ApiClient::Api {
public:
    using Text = std::optional<std::string>;
    using QueryMap = std::map<std::string, std::string>;

    struct Operations {
        template <class T>
        using Operation = apiclient::Operation<T>;
        static constexpr const char* ACTION_PATH =
            "/grants/resources/{resourceZri}/entities/{entityId}/actions/{actionId}";

        static inline const Operation<model::EntityGrant> addGrant{{"GrantsApi",
                                                                    "addGrant",
                                                                    {"String", "String", "String", "String"},
                                                                    "POST",
                                                                    ACTION_PATH,
                                                                    {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrant> addGrantWithMap{{"GrantsApi",
                                                                           "addGrant",
                                                                           {"String", "String", "String", "Map"},
                                                                           "POST",
                                                                           ACTION_PATH,
                                                                           {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrant> getGrant{{"GrantsApi",
                                                                    "getGrant",
                                                                    {"String", "String", "String", "String"},
                                                                    "GET",
                                                                    ACTION_PATH,
                                                                    {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrant> getGrantWithMap{{"GrantsApi",
                                                                           "getGrant",
                                                                           {"String", "String", "String", "Map"},
                                                                           "GET",
                                                                           ACTION_PATH,
                                                                           {{"Accept", "application/json"}}}};
        static inline const Operation<void> removeGrant{{"GrantsApi",
                                                         "removeGrant",
                                                         {"String", "String", "String", "String"},
                                                         "DELETE",
                                                         ACTION_PATH,
                                                         {{"Accept", "application/json"}}}};
        static inline const Operation<void> removeGrantWithMap{{"GrantsApi",
                                                                "removeGrant",
                                                                {"String", "String", "String", "Map"},
                                                                "DELETE",
                                                                ACTION_PATH,
                                                                {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrant> getGrants{
            {"GrantsApi",
             "getGrants",
             {"String", "String", "String"},
             "GET",
             "/grants/resources/{resourceZri}/entities/{entityId}",
             {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrant> getGrantsWithMap{
            {"GrantsApi",
             "getGrants",
             {"String", "String", "Map"},
             "GET",
             "/grants/resources/{resourceZri}/entities/{entityId}",
             {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrantsList> listGrants{
            {"GrantsApi",
             "listGrants",
             {"String", "String", "Boolean", "String", "Integer"},
             "GET",
             "/grants/resources/{resourceZri}/entities",
             {{"Accept", "application/json"}}}};
        static inline const Operation<model::EntityGrantsList> listGrantsWithMap{
            {"GrantsApi",
             "listGrants",
             {"String", "Map"},
             "GET",
             "/grants/resources/{resourceZri}/entities",
             {{"Accept", "application/json"}}}};
    };

    explicit GrantsApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::EntityGrant> addGrant(const std::string& resourceZri, const std::string& entityId,
                                               const std::string& actionId, const Text& entityType) const;
    std::optional<model::EntityGrant> addGrant(const std::string& resourceZri, const std::string& entityId,
                                               const std::string& actionId, const QueryMap& query) const;
    std::optional<model::EntityGrant> getGrant(const std::string& resourceZri, const std::string& entityId,
                                               const std::string& actionId, const Text& entityType) const;
    std::optional<model::EntityGrant> getGrant(const std::string& resourceZri, const std::string& entityId,
                                               const std::string& actionId, const QueryMap& query) const;
    void removeGrant(const std::string& resourceZri, const std::string& entityId, const std::string& actionId,
                     const Text& entityType) const;
    void removeGrant(const std::string& resourceZri, const std::string& entityId, const std::string& actionId,
                     const QueryMap& query) const;
    // Everything that the entity holds on the resource.
    std::optional<model::EntityGrant> getGrants(const std::string& resourceZri, const std::string& entityId,
                                                const Text& entityType) const;
    std::optional<model::EntityGrant> getGrants(const std::string& resourceZri, const std::string& entityId,
                                                const QueryMap& query) const;
    // The query in the order entityType, includeCrossRealmGrants, pageToken, count.
    std::optional<model::EntityGrantsList> listGrants(const std::string& resourceZri, const Text& entityType,
                                                      const std::optional<bool>& includeCrossRealmGrants,
                                                      const Text& pageToken,
                                                      const std::optional<std::int32_t>& count) const;
    std::optional<model::EntityGrantsList> listGrants(const std::string& resourceZri, const QueryMap& query) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::group::management::api
