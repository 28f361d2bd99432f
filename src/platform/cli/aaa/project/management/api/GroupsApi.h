#pragma once

#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The groups of a realm: their members, roles, policies and permissions ("me" stands for the signed-in caller).
struct GroupsApi : apiclient::NamedInterface<apiclient::JsonService, "GroupsApi"> {
    static inline const Declare correlated =
        reading.with({{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}});

    static inline const auto createGroup =
        writing.post<model::Group>("createGroup", "/groups", body<model::Group>("Group"));
    // `q` is a search filter.
    static inline const auto getGroups =
        reading.get<model::GroupPageWToken>("getGroups", "/groups", text("pageToken"), number("count"), text("q"));
    static inline const auto getMyGroups =
        reading.get<model::GroupPageWToken>("getMyGroups", "/groups/me", text("pageToken"), number("count"));
    static inline const auto getGroup = reading.get<model::Group>("getGroup", "/groups/{groupId}", path("groupId"));
    // A POST to the group's path.
    static inline const auto updateGroup =
        writing.post<model::Group>("updateGroup", "/groups/{groupId}", path("groupId"), body<model::Group>("Group"));
    static inline const auto deleteGroup = reading.del("deleteGroup", "/groups/{groupId}", path("groupId"));
    static inline const auto getGroupMembers =
        reading.get<model::GroupMemberPageWToken>("getGroupMembers", "/groups/{groupId}/members", path("groupId"),
                                                  text("pageToken"), number("count"), text("entityType"));
    static inline const auto getGroupMember = reading.get<model::GroupMember>(
        "getGroupMember", "/groups/{groupId}/members/{member}", path("groupId"), path("member"));
    // A POST with a zero-length body.
    static inline const auto addGroupMember =
        reading.post("addGroupMember", "/groups/{groupId}/members/{member}", path("groupId"), path("member"));
    static inline const auto removeGroupMember =
        reading.del("removeGroupMember", "/groups/{groupId}/members/{member}", path("groupId"), path("member"));
    static inline const auto leaveGroup = reading.del("leaveGroup", "/groups/{groupId}/members/me", path("groupId"));
    static inline const auto getGroupPermissions = reading.get<model::PermissionPageWithToken>(
        "getGroupPermissions", "/groups/{groupId}/permissions", path("groupId"), text("serviceId"), text("pageToken"),
        number("limit"));
    static inline const auto getGroupPolicies = correlated.get<model::AttachedUnscopedPolicyPageWithToken>(
        "getGroupPolicies", "/groups/{groupId}/policies", path("groupId"), text("pageToken"), number("limit"),
        header("xCorrelationID"));
    static inline const auto getGroupPolicyPermissions = correlated.get<model::PermissionPageWithToken>(
        "getGroupPolicyPermissions", "/groups/{groupId}/policies/{policy}/permissions", path("groupId"), path("policy"),
        text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getGroupRoles = reading.get<model::RolePageWToken>(
        "getGroupRoles", "/groups/{groupId}/roles", path("groupId"), text("pageToken"), number("count"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
