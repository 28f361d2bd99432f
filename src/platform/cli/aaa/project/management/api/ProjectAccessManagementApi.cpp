#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"

namespace ostrel::platform::cli::aaa::project::management::api {

using apiclient::RestArgs;
using O = ProjectAccessManagementApi::Operations;

namespace {

RestArgs projectArgs(const std::string& project) {
    RestArgs args;
    args.path("project", project);
    return args;
}

RestArgs memberArgs(const std::string& project, const std::string& member) {
    RestArgs args = projectArgs(project);
    args.path("member", member);
    return args;
}

}  // namespace

std::optional<model::ProjectMemberListWithPageToken> ProjectAccessManagementApi::listProjectMembers(
    Segment project, const Flag& onlyIncludeIdentities, const Text& xCorrelationID, const Int& limit,
    const Text& pageToken) const {
    return client_.call(O::listProjectMembers, projectArgs(project)
                                                   .query("onlyIncludeIdentities", queryText(onlyIncludeIdentities))
                                                   .query("limit", queryText(limit))
                                                   .query("pageToken", pageToken)
                                                   .header("xCorrelationID", xCorrelationID));
}

std::optional<model::ProjectMemberListWithPageToken> ProjectAccessManagementApi::listProjectMembers(
    Segment project, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(O::listProjectMembersWithMap,
                        projectArgs(project).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::ProjectMember> ProjectAccessManagementApi::getProjectMember(Segment project, Segment member,
                                                                                 const Text& xCorrelationID) const {
    return client_.call(O::getProjectMember, memberArgs(project, member).header("xCorrelationID", xCorrelationID));
}

void ProjectAccessManagementApi::addProjectMember(Segment project, Segment member, const Text& xCorrelationID) const {
    client_.call(O::addProjectMember, memberArgs(project, member).header("xCorrelationID", xCorrelationID));
}

void ProjectAccessManagementApi::deleteProjectMember(Segment project, Segment member,
                                                     const Text& xCorrelationID) const {
    client_.call(O::deleteProjectMember, memberArgs(project, member).header("xCorrelationID", xCorrelationID));
}

void ProjectAccessManagementApi::leaveProject(Segment project, const Text& xCorrelationID) const {
    client_.call(O::leaveProject, projectArgs(project).header("xCorrelationID", xCorrelationID));
}

std::optional<model::ProjectMemberListWithPageToken> ProjectAccessManagementApi::getAllProjectMembersWithAttachedPolicy(
    Segment project, Segment policy, const Text& xCorrelationID, const Int& limit, const Text& pageToken) const {
    return client_.call(O::getAllProjectMembersWithAttachedPolicy, projectArgs(project)
                                                                       .path("policy", policy)
                                                                       .query("limit", queryText(limit))
                                                                       .query("pageToken", pageToken)
                                                                       .header("xCorrelationID", xCorrelationID));
}

std::optional<model::ProjectMemberListWithPageToken> ProjectAccessManagementApi::getAllProjectMembersWithAttachedPolicy(
    Segment project, Segment policy, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(
        O::getAllProjectMembersWithAttachedPolicyWithMap,
        projectArgs(project).path("policy", policy).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::ProjectPolicyListResponse> ProjectAccessManagementApi::getProjectPolicyList(
    Segment project, const Text& xCorrelationID, const Text& projectPolicyType, const Int& limit,
    const Text& pageToken) const {
    return client_.call(O::getProjectPolicyList, projectArgs(project)
                                                     .header("xCorrelationID", xCorrelationID)
                                                     .query("projectPolicyType", projectPolicyType)
                                                     .query("limit", queryText(limit))
                                                     .query("pageToken", pageToken));
}

std::optional<model::ProjectPolicyListResponse> ProjectAccessManagementApi::getProjectPolicyList(
    Segment project, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(O::getProjectPolicyListWithMap,
                        projectArgs(project).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::ProjectPolicyResponse> ProjectAccessManagementApi::createProjectPolicy(
    Segment project, const model::ProjectPolicyRequestBody& body) const {
    return client_.call(O::createProjectPolicy, projectArgs(project).json(body));
}

std::optional<model::ProjectPolicyResponse> ProjectAccessManagementApi::getProjectPolicy(Segment project,
                                                                                         Segment policy) const {
    return client_.call(O::getProjectPolicy, projectArgs(project).path("policy", policy));
}

std::optional<model::ProjectPolicyResponse> ProjectAccessManagementApi::updateProjectPolicy(
    Segment project, Segment policy, const model::ProjectPolicyRequestBody& body) const {
    return client_.call(O::updateProjectPolicy, projectArgs(project).path("policy", policy).json(body));
}

void ProjectAccessManagementApi::deleteProjectPolicy(Segment project, Segment policy) const {
    client_.call(O::deleteProjectPolicy, projectArgs(project).path("policy", policy));
}

std::optional<model::ProjectPolicyListResponse> ProjectAccessManagementApi::getAttachedProjectPoliciesForProject(
    Segment project, const Text& xCorrelationID, const Int& limit, const Text& pageToken) const {
    return client_.call(O::getAttachedProjectPoliciesForProject, projectArgs(project)
                                                                     .header("xCorrelationID", xCorrelationID)
                                                                     .query("limit", queryText(limit))
                                                                     .query("pageToken", pageToken));
}

std::optional<model::ProjectPolicyListResponse> ProjectAccessManagementApi::getAttachedProjectPoliciesForProject(
    Segment project, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(O::getAttachedProjectPoliciesForProjectWithMap,
                        projectArgs(project).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::AttachedPolicies> ProjectAccessManagementApi::setAttachedProjectPoliciesToProject(
    Segment project, const model::AttachedPolicies& body) const {
    return client_.call(O::setAttachedProjectPoliciesToProject, projectArgs(project).json(body));
}

std::optional<model::AttachedPolicy> ProjectAccessManagementApi::getAttachedProjectPolicyForProject(
    Segment project, Segment policy) const {
    return client_.call(O::getAttachedProjectPolicyForProject, projectArgs(project).path("policy", policy));
}

void ProjectAccessManagementApi::attachProjectPolicyToProject(Segment project, Segment policy) const {
    client_.call(O::attachProjectPolicyToProject, projectArgs(project).path("policy", policy));
}

void ProjectAccessManagementApi::detachProjectPolicyFromProject(Segment project, Segment policy) const {
    client_.call(O::detachProjectPolicyFromProject, projectArgs(project).path("policy", policy));
}

std::optional<model::ProjectPolicyListResponse> ProjectAccessManagementApi::getAttachedProjectPoliciesForMember(
    Segment project, Segment member, const Text& xCorrelationID, const Int& limit, const Text& pageToken) const {
    return client_.call(O::getAttachedProjectPoliciesForMember, memberArgs(project, member)
                                                                    .header("xCorrelationID", xCorrelationID)
                                                                    .query("limit", queryText(limit))
                                                                    .query("pageToken", pageToken));
}

std::optional<model::ProjectPolicyListResponse> ProjectAccessManagementApi::getAttachedProjectPoliciesForMember(
    Segment project, Segment member, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(O::getAttachedProjectPoliciesForMemberWithMap,
                        memberArgs(project, member).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::AttachedPolicies> ProjectAccessManagementApi::setAttachedProjectPoliciesToMember(
    Segment project, Segment member, const model::AttachedPolicies& body) const {
    return client_.call(O::setAttachedProjectPoliciesToMember, memberArgs(project, member).json(body));
}

std::optional<model::AttachedPolicy> ProjectAccessManagementApi::getAttachedProjectPolicyForMember(
    Segment project, Segment member, Segment policy) const {
    return client_.call(O::getAttachedProjectPolicyForMember, memberArgs(project, member).path("policy", policy));
}

void ProjectAccessManagementApi::attachProjectPolicyToMember(Segment project, Segment member, Segment policy) const {
    client_.call(O::attachProjectPolicyToMember, memberArgs(project, member).path("policy", policy));
}

void ProjectAccessManagementApi::detachProjectPolicyFromMember(Segment project, Segment member, Segment policy) const {
    client_.call(O::detachProjectPolicyFromMember, memberArgs(project, member).path("policy", policy));
}

std::optional<model::PermissionPageWithTokenNoTotal>
ProjectAccessManagementApi::getEffectiveProjectPermissionsForMember(Segment project, Segment member,
                                                                    const Text& serviceId, const Text& resource,
                                                                    const Text& resourceType, const Text& pageToken,
                                                                    const Int& limit) const {
    return client_.call(O::getEffectiveProjectPermissionsForMember, memberArgs(project, member)
                                                                        .query("serviceId", serviceId)
                                                                        .query("resource", resource)
                                                                        .query("resourceType", resourceType)
                                                                        .query("pageToken", pageToken)
                                                                        .query("limit", queryText(limit)));
}

std::optional<model::PermissionPageWithTokenNoTotal>
ProjectAccessManagementApi::getEffectiveProjectPermissionsForMember(Segment project, Segment member,
                                                                    const QueryMap& query) const {
    return client_.call(O::getEffectiveProjectPermissionsForMemberWithMap,
                        memberArgs(project, member).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> ProjectAccessManagementApi::getProjectLinkablePermissions(
    Segment project, Segment member, const Text& resourceType, const Text& serviceId, const Text& resource,
    const Text& pageToken, const Int& limit) const {
    return client_.call(O::getProjectLinkablePermissions, memberArgs(project, member)
                                                              .query("resourceType", resourceType)
                                                              .query("serviceId", serviceId)
                                                              .query("resource", resource)
                                                              .query("pageToken", pageToken)
                                                              .query("limit", queryText(limit)));
}

std::optional<model::PermissionPageWithToken> ProjectAccessManagementApi::getProjectLinkablePermissions(
    Segment project, Segment member, const QueryMap& query) const {
    return client_.call(O::getProjectLinkablePermissionsWithMap, memberArgs(project, member).encodedQueries(query));
}

std::optional<model::ProjectSettings> ProjectAccessManagementApi::getProjectSettings(Segment project) const {
    return client_.call(O::getProjectSettings, projectArgs(project));
}

std::optional<model::ProjectSettings> ProjectAccessManagementApi::updateProjectSettings(
    Segment project, const model::ProjectSettings& body) const {
    return client_.call(O::updateProjectSettings, projectArgs(project).json(body));
}

}  // namespace ostrel::platform::cli::aaa::project::management::api
