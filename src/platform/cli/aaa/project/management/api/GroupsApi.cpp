#include "platform/cli/aaa/project/management/api/GroupsApi.h"

namespace ostrel::platform::cli::aaa::project::management::api {

using apiclient::RestArgs;
using O = GroupsApi::Operations;

namespace {

RestArgs groupArgs(const std::string& groupId) {
    RestArgs args;
    args.path("groupId", groupId);
    return args;
}

}  // namespace

std::optional<model::Group> GroupsApi::createGroup(const model::Group& body) const {
    return client_.call(O::createGroup, RestArgs().json(body));
}

std::optional<model::GroupPageWToken> GroupsApi::getGroups(const Text& pageToken, const Int& count,
                                                           const Text& q) const {
    return client_.call(O::getGroups,
                        RestArgs().query("pageToken", pageToken).query("count", queryText(count)).query("q", q));
}

std::optional<model::GroupPageWToken> GroupsApi::getGroups(const QueryMap& query) const {
    return client_.call(O::getGroupsWithMap, RestArgs().encodedQueries(query));
}

std::optional<model::GroupPageWToken> GroupsApi::getMyGroups(const Text& pageToken, const Int& count) const {
    return client_.call(O::getMyGroups, RestArgs().query("pageToken", pageToken).query("count", queryText(count)));
}

std::optional<model::GroupPageWToken> GroupsApi::getMyGroups(const QueryMap& query) const {
    return client_.call(O::getMyGroupsWithMap, RestArgs().encodedQueries(query));
}

std::optional<model::Group> GroupsApi::getGroup(Segment groupId) const {
    return client_.call(O::getGroup, groupArgs(groupId));
}

std::optional<model::Group> GroupsApi::updateGroup(Segment groupId, const model::Group& body) const {
    return client_.call(O::updateGroup, groupArgs(groupId).json(body));
}

void GroupsApi::deleteGroup(Segment groupId) const {
    client_.call(O::deleteGroup, groupArgs(groupId));
}

std::optional<model::GroupMemberPageWToken> GroupsApi::getGroupMembers(Segment groupId, const Text& pageToken,
                                                                       const Int& count, const Text& entityType) const {
    return client_.call(O::getGroupMembers, groupArgs(groupId)
                                                .query("pageToken", pageToken)
                                                .query("count", queryText(count))
                                                .query("entityType", entityType));
}

std::optional<model::GroupMemberPageWToken> GroupsApi::getGroupMembers(Segment groupId, const QueryMap& query) const {
    return client_.call(O::getGroupMembersWithMap, groupArgs(groupId).encodedQueries(query));
}

std::optional<model::GroupMember> GroupsApi::getGroupMember(Segment groupId, Segment member) const {
    return client_.call(O::getGroupMember, groupArgs(groupId).path("member", member));
}

void GroupsApi::addGroupMember(Segment groupId, Segment member) const {
    client_.call(O::addGroupMember, groupArgs(groupId).path("member", member));
}

void GroupsApi::removeGroupMember(Segment groupId, Segment member) const {
    client_.call(O::removeGroupMember, groupArgs(groupId).path("member", member));
}

void GroupsApi::leaveGroup(Segment groupId) const {
    client_.call(O::leaveGroup, groupArgs(groupId));
}

std::optional<model::PermissionPageWithToken> GroupsApi::getGroupPermissions(Segment groupId, const Text& serviceId,
                                                                             const Text& pageToken,
                                                                             const Int& limit) const {
    return client_.call(O::getGroupPermissions, groupArgs(groupId)
                                                    .query("serviceId", serviceId)
                                                    .query("pageToken", pageToken)
                                                    .query("limit", queryText(limit)));
}

std::optional<model::PermissionPageWithToken> GroupsApi::getGroupPermissions(Segment groupId,
                                                                             const QueryMap& query) const {
    return client_.call(O::getGroupPermissionsWithMap, groupArgs(groupId).encodedQueries(query));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> GroupsApi::getGroupPolicies(
    Segment groupId, const Text& pageToken, const Int& limit, const Text& xCorrelationID) const {
    return client_.call(O::getGroupPolicies, groupArgs(groupId)
                                                 .query("pageToken", pageToken)
                                                 .query("limit", queryText(limit))
                                                 .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> GroupsApi::getGroupPolicies(Segment groupId,
                                                                                      const Text& xCorrelationID,
                                                                                      const QueryMap& query) const {
    return client_.call(O::getGroupPoliciesWithMap,
                        groupArgs(groupId).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> GroupsApi::getGroupPolicyPermissions(Segment groupId, Segment policy,
                                                                                   const Text& pageToken,
                                                                                   const Int& limit,
                                                                                   const Text& xCorrelationID) const {
    return client_.call(O::getGroupPolicyPermissions, groupArgs(groupId)
                                                          .path("policy", policy)
                                                          .query("pageToken", pageToken)
                                                          .query("limit", queryText(limit))
                                                          .header("xCorrelationID", xCorrelationID));
}

std::optional<model::PermissionPageWithToken> GroupsApi::getGroupPolicyPermissions(Segment groupId, Segment policy,
                                                                                   const Text& xCorrelationID,
                                                                                   const QueryMap& query) const {
    return client_.call(
        O::getGroupPolicyPermissionsWithMap,
        groupArgs(groupId).path("policy", policy).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::RolePageWToken> GroupsApi::getGroupRoles(Segment groupId, const Text& pageToken,
                                                              const Int& count) const {
    return client_.call(O::getGroupRoles,
                        groupArgs(groupId).query("pageToken", pageToken).query("count", queryText(count)));
}

std::optional<model::RolePageWToken> GroupsApi::getGroupRoles(Segment groupId, const QueryMap& query) const {
    return client_.call(O::getGroupRolesWithMap, groupArgs(groupId).encodedQueries(query));
}

}  // namespace ostrel::platform::cli::aaa::project::management::api
