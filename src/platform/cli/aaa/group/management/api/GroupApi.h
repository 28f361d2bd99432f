#pragma once

#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::group::management::api {

// The groups of the group-management service (built with GroupManagementClientFactory): groups, their members and
// their roles. Every path value travels as one percent-encoded segment, so a resource name keeps its "/" as "%2F".
struct GroupApi : apiclient::NamedInterface<apiclient::JsonService, "GroupApi"> {
    using Group = model::Group;
    using GroupPageWToken = model::GroupPageWToken;
    using GroupMemberPageWToken = model::GroupMemberPageWToken;
    using RolePageWToken = model::RolePageWToken;

    static inline const auto createGroup = writing.post<Group>("createGroup", "/groups", body<Group>("Group"));
    static inline const auto deleteGroup = reading.del("deleteGroup", "/groups/{group}", path("group"));
    static inline const auto getGroups =
        reading.get<GroupPageWToken>("getGroups", "/groups", text("pageToken"), number("count"));
    static inline const auto getMyGroups =
        reading.get<GroupPageWToken>("getMyGroups", "/groups/me", text("pageToken"), number("count"));
    static inline const auto getGroupMembers =
        reading.get<GroupMemberPageWToken>("getGroupMembers", "/groups/{group}/members", path("group"),
                                           text("pageToken"), number("count"), text("entityType"));
    // A POST with a zero-length body.
    static inline const auto addGroupMember =
        reading.post("addGroupMember", "/groups/{group}/members/{member}", path("group"), path("member"));
    static inline const auto removeGroupMember =
        reading.del("removeGroupMember", "/groups/{group}/members/{member}", path("group"), path("member"));
    static inline const auto getGroupRoles = reading.get<RolePageWToken>(
        "getGroupRoles", "/groups/{group}/roles", path("group"), text("pageToken"), number("count"));
};

}  // namespace ostrel::platform::cli::aaa::group::management::api
