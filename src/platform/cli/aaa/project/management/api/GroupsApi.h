#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The groups of a realm: their members, roles, policies and permissions ("me" stands for the signed-in caller). Path
// values are sent as one percent-encoded segment each ("/" as "%2F"); absent query arguments are left out. Each
// operation with a query also has a query-map form whose last argument is the query, already encoded.
class GroupsApi : public ApiClient::Api {
public:
    struct Operations {
        template <class T>
        using Operation = apiclient::Operation<T>;
        using Headers = std::vector<std::pair<std::string, std::string>>;
        static inline const std::string S = "String", I = "Integer", M = "Map";
        static inline const Headers ACCEPT = {{"Accept", "application/json"}};
        static inline const Headers JSON_BODY = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        static inline const Headers CORRELATED = {{"Accept", "application/json"},
                                                  {"X-Correlation-ID", "{xCorrelationID}"}};

        static inline const Operation<model::Group> createGroup{
            {"GroupsApi", "createGroup", {"Group"}, "POST", "/groups", JSON_BODY}};
        static inline const Operation<model::GroupPageWToken> getGroups{
            {"GroupsApi", "getGroups", {S, I, S}, "GET", "/groups", ACCEPT}};
        static inline const Operation<model::GroupPageWToken> getMyGroups{
            {"GroupsApi", "getMyGroups", {S, I}, "GET", "/groups/me", ACCEPT}};
        static inline const Operation<model::Group> getGroup{
            {"GroupsApi", "getGroup", {S}, "GET", "/groups/{groupId}", ACCEPT}};
        static inline const Operation<model::Group> updateGroup{
            {"GroupsApi", "updateGroup", {S, "Group"}, "POST", "/groups/{groupId}", JSON_BODY}};
        static inline const Operation<void> deleteGroup{
            {"GroupsApi", "deleteGroup", {S}, "DELETE", "/groups/{groupId}", ACCEPT}};
        static inline const Operation<model::GroupMemberPageWToken> getGroupMembers{
            {"GroupsApi", "getGroupMembers", {S, S, I, S}, "GET", "/groups/{groupId}/members", ACCEPT}};
        static inline const Operation<model::GroupMember> getGroupMember{
            {"GroupsApi", "getGroupMember", {S, S}, "GET", "/groups/{groupId}/members/{member}", ACCEPT}};
        static inline const Operation<void> addGroupMember{
            {"GroupsApi", "addGroupMember", {S, S}, "POST", "/groups/{groupId}/members/{member}", ACCEPT}};
        static inline const Operation<void> removeGroupMember{
            {"GroupsApi", "removeGroupMember", {S, S}, "DELETE", "/groups/{groupId}/members/{member}", ACCEPT}};
        static inline const Operation<void> leaveGroup{
            {"GroupsApi", "leaveGroup", {S}, "DELETE", "/groups/{groupId}/members/me", ACCEPT}};
        static inline const Operation<model::PermissionPageWithToken> getGroupPermissions{
            {"GroupsApi", "getGroupPermissions", {S, S, S, I}, "GET", "/groups/{groupId}/permissions", ACCEPT}};
        static inline const Operation<model::AttachedUnscopedPolicyPageWithToken> getGroupPolicies{
            {"GroupsApi", "getGroupPolicies", {S, S, I, S}, "GET", "/groups/{groupId}/policies", CORRELATED}};
        static inline const Operation<model::PermissionPageWithToken> getGroupPolicyPermissions{
            {"GroupsApi",
             "getGroupPolicyPermissions",
             {S, S, S, I, S},
             "GET",
             "/groups/{groupId}/policies/{policy}/permissions",
             CORRELATED}};
        static inline const Operation<model::RolePageWToken> getGroupRoles{
            {"GroupsApi", "getGroupRoles", {S, S, I}, "GET", "/groups/{groupId}/roles", ACCEPT}};

        static inline const auto getGroupsWithMap = withQueryMap(getGroups, {M});
        static inline const auto getMyGroupsWithMap = withQueryMap(getMyGroups, {M});
        static inline const auto getGroupMembersWithMap = withQueryMap(getGroupMembers, {S, M});
        static inline const auto getGroupPermissionsWithMap = withQueryMap(getGroupPermissions, {S, M});
        static inline const auto getGroupPoliciesWithMap = withQueryMap(getGroupPolicies, {S, S, M});
        static inline const auto getGroupPolicyPermissionsWithMap =
            withQueryMap(getGroupPolicyPermissions, {S, S, S, M});
        static inline const auto getGroupRolesWithMap = withQueryMap(getGroupRoles, {S, M});
    };

    explicit GroupsApi(apiclient::RestClient client) : client_(std::move(client)) {}

    using Segment = const std::string&;

    std::optional<model::Group> createGroup(const model::Group& body) const;
    // `q` is a search filter.
    std::optional<model::GroupPageWToken> getGroups(const Text& pageToken, const Int& count, const Text& q) const;
    std::optional<model::GroupPageWToken> getGroups(const QueryMap& query) const;
    std::optional<model::GroupPageWToken> getMyGroups(const Text& pageToken, const Int& count) const;
    std::optional<model::GroupPageWToken> getMyGroups(const QueryMap& query) const;
    std::optional<model::Group> getGroup(Segment groupId) const;
    // A POST to the group's path.
    std::optional<model::Group> updateGroup(Segment groupId, const model::Group& body) const;
    void deleteGroup(Segment groupId) const;
    std::optional<model::GroupMemberPageWToken> getGroupMembers(Segment groupId, const Text& pageToken,
                                                                const Int& count, const Text& entityType) const;
    std::optional<model::GroupMemberPageWToken> getGroupMembers(Segment groupId, const QueryMap& query) const;
    std::optional<model::GroupMember> getGroupMember(Segment groupId, Segment member) const;
    // A POST with a zero-length body.
    void addGroupMember(Segment groupId, Segment member) const;
    void removeGroupMember(Segment groupId, Segment member) const;
    void leaveGroup(Segment groupId) const;
    std::optional<model::PermissionPageWithToken> getGroupPermissions(Segment groupId, const Text& serviceId,
                                                                      const Text& pageToken, const Int& limit) const;
    std::optional<model::PermissionPageWithToken> getGroupPermissions(Segment groupId, const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getGroupPolicies(Segment groupId, const Text& pageToken,
                                                                               const Int& limit,
                                                                               const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getGroupPolicies(Segment groupId,
                                                                               const Text& xCorrelationID,
                                                                               const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getGroupPolicyPermissions(Segment groupId, Segment policy,
                                                                            const Text& pageToken, const Int& limit,
                                                                            const Text& xCorrelationID) const;
    std::optional<model::PermissionPageWithToken> getGroupPolicyPermissions(Segment groupId, Segment policy,
                                                                            const Text& xCorrelationID,
                                                                            const QueryMap& query) const;
    std::optional<model::RolePageWToken> getGroupRoles(Segment groupId, const Text& pageToken, const Int& count) const;
    std::optional<model::RolePageWToken> getGroupRoles(Segment groupId, const QueryMap& query) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
