#pragma once

#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The members, project policies, attached policies, permissions and settings of a project ("me" stands for the
// signed-in caller).
struct ProjectAccessManagementApi : apiclient::NamedInterface<apiclient::JsonService, "ProjectAccessManagementApi"> {
    static inline const Declare correlated =
        reading.with({{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}});

    // The query in the order onlyIncludeIdentities, limit, pageToken.
    static inline const auto listProjectMembers = correlated.get<model::ProjectMemberListWithPageToken>(
        "listProjectMembers", "/projects/{project}/members", path("project"), flag("onlyIncludeIdentities"),
        header("xCorrelationID"), number("limit"), text("pageToken"));
    static inline const auto getProjectMember =
        correlated.get<model::ProjectMember>("getProjectMember", "/projects/{project}/members/{member}",
                                             path("project"), path("member"), header("xCorrelationID"));
    // A POST with a zero-length body.
    static inline const auto addProjectMember =
        correlated.post("addProjectMember", "/projects/{project}/members/{member}", path("project"), path("member"),
                        header("xCorrelationID"));
    static inline const auto deleteProjectMember =
        correlated.del("deleteProjectMember", "/projects/{project}/members/{member}", path("project"), path("member"),
                       header("xCorrelationID"));
    static inline const auto leaveProject =
        correlated.del("leaveProject", "/projects/{project}/members/me", path("project"), header("xCorrelationID"));
    static inline const auto getAllProjectMembersWithAttachedPolicy =
        correlated.get<model::ProjectMemberListWithPageToken>(
            "getAllProjectMembersWithAttachedPolicy", "/projects/{project}/policies/{policy}/members", path("project"),
            path("policy"), header("xCorrelationID"), number("limit"), text("pageToken"));
    static inline const auto getProjectPolicyList = correlated.get<model::ProjectPolicyListResponse>(
        "getProjectPolicyList", "/projects/{project}/policies", path("project"), header("xCorrelationID"),
        text("projectPolicyType"), number("limit"), text("pageToken"));
    static inline const auto createProjectPolicy = writing.post<model::ProjectPolicyResponse>(
        "createProjectPolicy", "/projects/{project}/policies", path("project"),
        body<model::ProjectPolicyRequestBody>("ProjectPolicyRequestBody"));
    static inline const auto getProjectPolicy = reading.get<model::ProjectPolicyResponse>(
        "getProjectPolicy", "/projects/{project}/policies/{policy}", path("project"), path("policy"));
    // A PUT.
    static inline const auto updateProjectPolicy = writing.put<model::ProjectPolicyResponse>(
        "updateProjectPolicy", "/projects/{project}/policies/{policy}", path("project"), path("policy"),
        body<model::ProjectPolicyRequestBody>("ProjectPolicyRequestBody"));
    static inline const auto deleteProjectPolicy =
        reading.del("deleteProjectPolicy", "/projects/{project}/policies/{policy}", path("project"), path("policy"));
    static inline const auto getAttachedProjectPoliciesForProject = correlated.get<model::ProjectPolicyListResponse>(
        "getAttachedProjectPoliciesForProject", "/projects/{project}/attachedPolicies", path("project"),
        header("xCorrelationID"), number("limit"), text("pageToken"));
    static inline const auto setAttachedProjectPoliciesToProject = writing.post<model::AttachedPolicies>(
        "setAttachedProjectPoliciesToProject", "/projects/{project}/attachedPolicies", path("project"),
        body<model::AttachedPolicies>("AttachedPolicies"));
    static inline const auto getAttachedProjectPolicyForProject = reading.get<model::AttachedPolicy>(
        "getAttachedProjectPolicyForProject", "/projects/{project}/attachedPolicies/{policy}", path("project"),
        path("policy"));
    // A POST with a zero-length body.
    static inline const auto attachProjectPolicyToProject =
        reading.post("attachProjectPolicyToProject", "/projects/{project}/attachedPolicies/{policy}", path("project"),
                     path("policy"));
    static inline const auto detachProjectPolicyFromProject =
        reading.del("detachProjectPolicyFromProject", "/projects/{project}/attachedPolicies/{policy}", path("project"),
                    path("policy"));
    static inline const auto getAttachedProjectPoliciesForMember = correlated.get<model::ProjectPolicyListResponse>(
        "getAttachedProjectPoliciesForMember", "/projects/{project}/members/{member}/policies", path("project"),
        path("member"), header("xCorrelationID"), number("limit"), text("pageToken"));
    static inline const auto setAttachedProjectPoliciesToMember = writing.post<model::AttachedPolicies>(
        "setAttachedProjectPoliciesToMember", "/projects/{project}/members/{member}/policies", path("project"),
        path("member"), body<model::AttachedPolicies>("AttachedPolicies"));
    static inline const auto getAttachedProjectPolicyForMember = reading.get<model::AttachedPolicy>(
        "getAttachedProjectPolicyForMember", "/projects/{project}/members/{member}/policies/{policy}", path("project"),
        path("member"), path("policy"));
    // A POST with a zero-length body.
    static inline const auto attachProjectPolicyToMember =
        reading.post("attachProjectPolicyToMember", "/projects/{project}/members/{member}/policies/{policy}",
                     path("project"), path("member"), path("policy"));
    static inline const auto detachProjectPolicyFromMember =
        reading.del("detachProjectPolicyFromMember", "/projects/{project}/members/{member}/policies/{policy}",
                    path("project"), path("member"), path("policy"));
    // Pages without a total.
    static inline const auto getEffectiveProjectPermissionsForMember =
        reading.get<model::PermissionPageWithTokenNoTotal>(
            "getEffectiveProjectPermissionsForMember", "/projects/{project}/members/{member}/permissions",
            path("project"), path("member"), text("serviceId"), text("resource"), text("resourceType"),
            text("pageToken"), number("limit"));
    static inline const auto getProjectLinkablePermissions = reading.get<model::PermissionPageWithToken>(
        "getProjectLinkablePermissions", "/projects/{project}/members/{member}/linkable/permissions", path("project"),
        path("member"), text("resourceType"), text("serviceId"), text("resource"), text("pageToken"), number("limit"));
    static inline const auto getProjectSettings =
        reading.get<model::ProjectSettings>("getProjectSettings", "/projects/{project}/settings", path("project"));
    // A PATCH.
    static inline const auto updateProjectSettings =
        writing.patch<model::ProjectSettings>("updateProjectSettings", "/projects/{project}/settings", path("project"),
                                              body<model::ProjectSettings>("ProjectSettings"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
