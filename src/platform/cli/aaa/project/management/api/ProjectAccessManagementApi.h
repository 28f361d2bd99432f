#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The members, project policies, attached policies, permissions and settings of a project ("me" stands for the
// signed-in caller). Path values are sent as one percent-encoded segment each ("/" as "%2F"); absent query arguments
// are left out. Each operation with a query also has a query-map form whose last argument is the query, already
// encoded.
class ProjectAccessManagementApi : public ApiClient::Api {
public:
    struct Operations {
        template <class T>
        using Operation = apiclient::Operation<T>;
        using Headers = std::vector<std::pair<std::string, std::string>>;
        static inline const std::string S = "String", I = "Integer", B = "Boolean", M = "Map";
        static inline const std::string API = "ProjectAccessManagementApi";
        static inline const Headers ACCEPT = {{"Accept", "application/json"}};
        static inline const Headers JSON_BODY = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        static inline const Headers CORRELATED = {{"Accept", "application/json"},
                                                  {"X-Correlation-ID", "{xCorrelationID}"}};

        static inline const Operation<model::ProjectMemberListWithPageToken> listProjectMembers{
            {API, "listProjectMembers", {S, B, S, I, S}, "GET", "/projects/{project}/members", CORRELATED}};
        static inline const Operation<model::ProjectMember> getProjectMember{
            {API, "getProjectMember", {S, S, S}, "GET", "/projects/{project}/members/{member}", CORRELATED}};
        static inline const Operation<void> addProjectMember{
            {API, "addProjectMember", {S, S, S}, "POST", "/projects/{project}/members/{member}", CORRELATED}};
        static inline const Operation<void> deleteProjectMember{
            {API, "deleteProjectMember", {S, S, S}, "DELETE", "/projects/{project}/members/{member}", CORRELATED}};
        static inline const Operation<void> leaveProject{
            {API, "leaveProject", {S, S}, "DELETE", "/projects/{project}/members/me", CORRELATED}};
        static inline const Operation<model::ProjectMemberListWithPageToken> getAllProjectMembersWithAttachedPolicy{
            {API,
             "getAllProjectMembersWithAttachedPolicy",
             {S, S, S, I, S},
             "GET",
             "/projects/{project}/policies/{policy}/members",
             CORRELATED}};
        static inline const Operation<model::ProjectPolicyListResponse> getProjectPolicyList{
            {API, "getProjectPolicyList", {S, S, S, I, S}, "GET", "/projects/{project}/policies", CORRELATED}};
        static inline const Operation<model::ProjectPolicyResponse> createProjectPolicy{
            {API,
             "createProjectPolicy",
             {S, "ProjectPolicyRequestBody"},
             "POST",
             "/projects/{project}/policies",
             JSON_BODY}};
        static inline const Operation<model::ProjectPolicyResponse> getProjectPolicy{
            {API, "getProjectPolicy", {S, S}, "GET", "/projects/{project}/policies/{policy}", ACCEPT}};
        static inline const Operation<model::ProjectPolicyResponse> updateProjectPolicy{
            {API,
             "updateProjectPolicy",
             {S, S, "ProjectPolicyRequestBody"},
             "PUT",
             "/projects/{project}/policies/{policy}",
             JSON_BODY}};
        static inline const Operation<void> deleteProjectPolicy{
            {API, "deleteProjectPolicy", {S, S}, "DELETE", "/projects/{project}/policies/{policy}", ACCEPT}};
        static inline const Operation<model::ProjectPolicyListResponse> getAttachedProjectPoliciesForProject{
            {API,
             "getAttachedProjectPoliciesForProject",
             {S, S, I, S},
             "GET",
             "/projects/{project}/attachedPolicies",
             CORRELATED}};
        static inline const Operation<model::AttachedPolicies> setAttachedProjectPoliciesToProject{
            {API,
             "setAttachedProjectPoliciesToProject",
             {S, "AttachedPolicies"},
             "POST",
             "/projects/{project}/attachedPolicies",
             JSON_BODY}};
        static inline const Operation<model::AttachedPolicy> getAttachedProjectPolicyForProject{
            {API,
             "getAttachedProjectPolicyForProject",
             {S, S},
             "GET",
             "/projects/{project}/attachedPolicies/{policy}",
             ACCEPT}};
        static inline const Operation<void> attachProjectPolicyToProject{
            {API,
             "attachProjectPolicyToProject",
             {S, S},
             "POST",
             "/projects/{project}/attachedPolicies/{policy}",
             ACCEPT}};
        static inline const Operation<void> detachProjectPolicyFromProject{
            {API,
             "detachProjectPolicyFromProject",
             {S, S},
             "DELETE",
             "/projects/{project}/attachedPolicies/{policy}",
             ACCEPT}};
        static inline const Operation<model::ProjectPolicyListResponse> getAttachedProjectPoliciesForMember{
            {API,
             "getAttachedProjectPoliciesForMember",
             {S, S, S, I, S},
             "GET",
             "/projects/{project}/members/{member}/policies",
             CORRELATED}};
        static inline const Operation<model::AttachedPolicies> setAttachedProjectPoliciesToMember{
            {API,
             "setAttachedProjectPoliciesToMember",
             {S, S, "AttachedPolicies"},
             "POST",
             "/projects/{project}/members/{member}/policies",
             JSON_BODY}};
        static inline const Operation<model::AttachedPolicy> getAttachedProjectPolicyForMember{
            {API,
             "getAttachedProjectPolicyForMember",
             {S, S, S},
             "GET",
             "/projects/{project}/members/{member}/policies/{policy}",
             ACCEPT}};
        static inline const Operation<void> attachProjectPolicyToMember{
            {API,
             "attachProjectPolicyToMember",
             {S, S, S},
             "POST",
             "/projects/{project}/members/{member}/policies/{policy}",
             ACCEPT}};
        static inline const Operation<void> detachProjectPolicyFromMember{
            {API,
             "detachProjectPolicyFromMember",
             {S, S, S},
             "DELETE",
             "/projects/{project}/members/{member}/policies/{policy}",
             ACCEPT}};
        static inline const Operation<model::PermissionPageWithTokenNoTotal> getEffectiveProjectPermissionsForMember{
            {API,
             "getEffectiveProjectPermissionsForMember",
             {S, S, S, S, S, S, I},
             "GET",
             "/projects/{project}/members/{member}/permissions",
             ACCEPT}};
        static inline const Operation<model::PermissionPageWithToken> getProjectLinkablePermissions{
            {API,
             "getProjectLinkablePermissions",
             {S, S, S, S, S, S, I},
             "GET",
             "/projects/{project}/members/{member}/linkable/permissions",
             ACCEPT}};
        static inline const Operation<model::ProjectSettings> getProjectSettings{
            {API, "getProjectSettings", {S}, "GET", "/projects/{project}/settings", ACCEPT}};
        static inline const Operation<model::ProjectSettings> updateProjectSettings{
            {API, "updateProjectSettings", {S, "ProjectSettings"}, "PATCH", "/projects/{project}/settings", JSON_BODY}};

        static inline const auto listProjectMembersWithMap = withQueryMap(listProjectMembers, {S, S, M});
        static inline const auto getAllProjectMembersWithAttachedPolicyWithMap =
            withQueryMap(getAllProjectMembersWithAttachedPolicy, {S, S, S, M});
        static inline const auto getProjectPolicyListWithMap = withQueryMap(getProjectPolicyList, {S, S, M});
        static inline const auto getAttachedProjectPoliciesForProjectWithMap =
            withQueryMap(getAttachedProjectPoliciesForProject, {S, S, M});
        static inline const auto getAttachedProjectPoliciesForMemberWithMap =
            withQueryMap(getAttachedProjectPoliciesForMember, {S, S, S, M});
        static inline const auto getEffectiveProjectPermissionsForMemberWithMap =
            withQueryMap(getEffectiveProjectPermissionsForMember, {S, S, M});
        static inline const auto getProjectLinkablePermissionsWithMap =
            withQueryMap(getProjectLinkablePermissions, {S, S, M});
    };

    explicit ProjectAccessManagementApi(apiclient::RestClient client) : client_(std::move(client)) {}

    using Segment = const std::string&;

    // The query in the order onlyIncludeIdentities, limit, pageToken.
    std::optional<model::ProjectMemberListWithPageToken> listProjectMembers(Segment project,
                                                                            const Flag& onlyIncludeIdentities,
                                                                            const Text& xCorrelationID,
                                                                            const Int& limit,
                                                                            const Text& pageToken) const;
    std::optional<model::ProjectMemberListWithPageToken> listProjectMembers(Segment project, const Text& xCorrelationID,
                                                                            const QueryMap& query) const;
    std::optional<model::ProjectMember> getProjectMember(Segment project, Segment member,
                                                         const Text& xCorrelationID) const;
    // A POST with a zero-length body.
    void addProjectMember(Segment project, Segment member, const Text& xCorrelationID) const;
    void deleteProjectMember(Segment project, Segment member, const Text& xCorrelationID) const;
    void leaveProject(Segment project, const Text& xCorrelationID) const;
    std::optional<model::ProjectMemberListWithPageToken> getAllProjectMembersWithAttachedPolicy(
        Segment project, Segment policy, const Text& xCorrelationID, const Int& limit, const Text& pageToken) const;
    std::optional<model::ProjectMemberListWithPageToken> getAllProjectMembersWithAttachedPolicy(
        Segment project, Segment policy, const Text& xCorrelationID, const QueryMap& query) const;
    std::optional<model::ProjectPolicyListResponse> getProjectPolicyList(Segment project, const Text& xCorrelationID,
                                                                         const Text& projectPolicyType,
                                                                         const Int& limit, const Text& pageToken) const;
    std::optional<model::ProjectPolicyListResponse> getProjectPolicyList(Segment project, const Text& xCorrelationID,
                                                                         const QueryMap& query) const;
    std::optional<model::ProjectPolicyResponse> createProjectPolicy(Segment project,
                                                                    const model::ProjectPolicyRequestBody& body) const;
    std::optional<model::ProjectPolicyResponse> getProjectPolicy(Segment project, Segment policy) const;
    // A PUT.
    std::optional<model::ProjectPolicyResponse> updateProjectPolicy(Segment project, Segment policy,
                                                                    const model::ProjectPolicyRequestBody& body) const;
    void deleteProjectPolicy(Segment project, Segment policy) const;
    std::optional<model::ProjectPolicyListResponse> getAttachedProjectPoliciesForProject(Segment project,
                                                                                         const Text& xCorrelationID,
                                                                                         const Int& limit,
                                                                                         const Text& pageToken) const;
    std::optional<model::ProjectPolicyListResponse> getAttachedProjectPoliciesForProject(Segment project,
                                                                                         const Text& xCorrelationID,
                                                                                         const QueryMap& query) const;
    std::optional<model::AttachedPolicies> setAttachedProjectPoliciesToProject(
        Segment project, const model::AttachedPolicies& body) const;
    std::optional<model::AttachedPolicy> getAttachedProjectPolicyForProject(Segment project, Segment policy) const;
    // A POST with a zero-length body.
    void attachProjectPolicyToProject(Segment project, Segment policy) const;
    void detachProjectPolicyFromProject(Segment project, Segment policy) const;
    std::optional<model::ProjectPolicyListResponse> getAttachedProjectPoliciesForMember(Segment project, Segment member,
                                                                                        const Text& xCorrelationID,
                                                                                        const Int& limit,
                                                                                        const Text& pageToken) const;
    std::optional<model::ProjectPolicyListResponse> getAttachedProjectPoliciesForMember(Segment project, Segment member,
                                                                                        const Text& xCorrelationID,
                                                                                        const QueryMap& query) const;
    std::optional<model::AttachedPolicies> setAttachedProjectPoliciesToMember(
        Segment project, Segment member, const model::AttachedPolicies& body) const;
    std::optional<model::AttachedPolicy> getAttachedProjectPolicyForMember(Segment project, Segment member,
                                                                           Segment policy) const;
    // A POST with a zero-length body.
    void attachProjectPolicyToMember(Segment project, Segment member, Segment policy) const;
    void detachProjectPolicyFromMember(Segment project, Segment member, Segment policy) const;
    // Pages without a total.
    std::optional<model::PermissionPageWithTokenNoTotal> getEffectiveProjectPermissionsForMember(
        Segment project, Segment member, const Text& serviceId, const Text& resource, const Text& resourceType,
        const Text& pageToken, const Int& limit) const;
    std::optional<model::PermissionPageWithTokenNoTotal> getEffectiveProjectPermissionsForMember(
        Segment project, Segment member, const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getProjectLinkablePermissions(
        Segment project, Segment member, const Text& resourceType, const Text& serviceId, const Text& resource,
        const Text& pageToken, const Int& limit) const;
    std::optional<model::PermissionPageWithToken> getProjectLinkablePermissions(Segment project, Segment member,
                                                                                const QueryMap& query) const;
    std::optional<model::ProjectSettings> getProjectSettings(Segment project) const;
    // A PATCH.
    std::optional<model::ProjectSettings> updateProjectSettings(Segment project,
                                                                const model::ProjectSettings& body) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
