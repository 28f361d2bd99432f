#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RealmRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The realm of the identity and access service below "/realms/{realm}": its members and what they hold, its
// policies, plans and resource plans, its access filter, limits and invitations (built with ProjectsClientFactory,
// or AuthorizationClientFactory for the permission access commands). Path values are sent as one percent-encoded
// segment each ("/" as "%2F"); absent query arguments are left out. Each operation with a query also has a
// query-map form whose last argument is the query, already encoded.
class RealmsApi : public ApiClient::Api {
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

        static inline const Operation<model::AccessFilter> attachRealmAccessFilter{{"RealmsApi",
                                                                                    "attachRealmAccessFilter",
                                                                                    {S, "AccessFilterIdentifier"},
                                                                                    "POST",
                                                                                    "/realms/{realm}/filter",
                                                                                    JSON_BODY}};
        static inline const Operation<model::AccessFilter> getRealmAccessFilter{
            {"RealmsApi", "getRealmAccessFilter", {S}, "GET", "/realms/{realm}/filter", ACCEPT}};
        static inline const Operation<model::RealmMemberPageWToken> getRealmMembers{
            {"RealmsApi", "getRealmMembers", {S, S, I, S, S, S}, "GET", "/realms/{realm}/members", ACCEPT}};
        static inline const Operation<model::RealmMember> getRealmMember{
            {"RealmsApi", "getRealmMember", {S, S}, "GET", "/realms/{realm}/members/{member}", ACCEPT}};
        static inline const Operation<model::GroupPageWToken> getEntityGroupMembership{
            {"RealmsApi",
             "getEntityGroupMembership",
             {S, S, S, I},
             "GET",
             "/realms/{realm}/members/{member}/groups",
             ACCEPT}};
        static inline const Operation<model::GroupPageWToken> getEntityManagedGroups{
            {"RealmsApi",
             "getEntityManagedGroups",
             {S, S, I, S},
             "GET",
             "/realms/{realm}/members/{member}/managedGroups",
             ACCEPT}};
        static inline const Operation<model::ProjectListWithPageToken> getEntityProjectMembership{
            {"RealmsApi",
             "getEntityProjectMembership",
             {S, S, S, I},
             "GET",
             "/realms/{realm}/members/{member}/projects",
             ACCEPT}};
        static inline const Operation<model::RolePageWithToken> getEntityRoleAssignments{
            {"RealmsApi",
             "getEntityRoleAssignments",
             {S, S, S, I},
             "GET",
             "/realms/{realm}/members/{member}/roles",
             ACCEPT}};
        static inline const Operation<model::PermissionPageWithToken> getEntityPermissions{
            {"RealmsApi",
             "getEntityPermissions",
             {S, S, S, S, I},
             "GET",
             "/realms/{realm}/members/{member}/permissions",
             ACCEPT}};
        static inline const Operation<model::AttachedUnscopedPolicyPageWithToken> getEntityPolicies{
            {"RealmsApi",
             "getEntityPolicies",
             {S, S, S, I, S},
             "GET",
             "/realms/{realm}/members/{member}/policies",
             CORRELATED}};
        static inline const Operation<model::PermissionPageWithToken> getEntityPolicyPermissions{
            {"RealmsApi",
             "getEntityPolicyPermissions",
             {S, S, S, S, I, S},
             "GET",
             "/realms/{realm}/members/{member}/policies/{policy}/permissions",
             CORRELATED}};
        static inline const Operation<model::AttachedUnscopedPlanPageWithToken> getEntityPlans{
            {"RealmsApi",
             "getEntityPlans",
             {S, S, S, I, S},
             "GET",
             "/realms/{realm}/members/{member}/plans",
             CORRELATED}};
        static inline const Operation<model::AttachedUnscopedPolicyPageWithToken> getEntityPlanPolicies{
            {"RealmsApi",
             "getEntityPlanPolicies",
             {S, S, S, S, I, S},
             "GET",
             "/realms/{realm}/members/{member}/plans/{plan}/policies",
             CORRELATED}};
        static inline const Operation<model::PermissionPageWithToken> getEntityPlanPolicyPermissions{
            {"RealmsApi",
             "getEntityPlanPolicyPermissions",
             {S, S, S, S, S, I, S},
             "GET",
             "/realms/{realm}/members/{member}/plans/{plan}/policies/{policy}/permissions",
             CORRELATED}};
        static inline const Operation<model::PermissionPageWToken> getRealmPermissions{
            {"RealmsApi", "getRealmPermissions", {S, S, I}, "GET", "/realms/{realm}/permissions", ACCEPT}};
        static inline const Operation<model::PermissionPageWithToken> getRealmLinkablePermissions{
            {"RealmsApi",
             "getRealmLinkablePermissions",
             {S, S, S, S, I},
             "GET",
             "/realms/{realm}/linkable/permissions",
             ACCEPT}};
        static inline const Operation<model::AttachedUnscopedPolicyPageWithToken> getRealmPolicies{
            {"RealmsApi", "getRealmPolicies", {S, S, S, I, S}, "GET", "/realms/{realm}/policies", CORRELATED}};
        static inline const Operation<model::PermissionPageWithToken> getPolicyPermissions{
            {"RealmsApi",
             "getPolicyPermissions",
             {S, S, S, I, S},
             "GET",
             "/realms/{realm}/policies/{policy}/permissions",
             CORRELATED}};
        static inline const Operation<model::AttachedUnscopedPlanPageWithToken> getRealmPlans{
            {"RealmsApi", "getRealmPlans", {S, S, S, I, S}, "GET", "/realms/{realm}/plans", CORRELATED}};
        static inline const Operation<model::AttachedUnscopedPolicyPageWithToken> getRealmPlanPolicies{
            {"RealmsApi",
             "getRealmPlanPolicies",
             {S, S, S, I, S},
             "GET",
             "/realms/{realm}/plans/{plan}/policies",
             CORRELATED}};
        static inline const Operation<model::PermissionPageWithToken> getRealmPlanPolicyPolicies{
            {"RealmsApi",
             "getRealmPlanPolicyPolicies",
             {S, S, S, S, I, S},
             "GET",
             "/realms/{realm}/plans/{plan}/policies/{policy}/permissions",
             CORRELATED}};
        static inline const Operation<model::AttachedResourcePlanPageWithToken> getRealmResourcePlans{
            {"RealmsApi", "getRealmResourcePlans", {S, S, I, S}, "GET", "/realms/{realm}/resourcePlans", CORRELATED}};
        static inline const Operation<model::AttachedResourcePolicyPageWithToken> getRealmResourcePlanResourcePolicies{
            {"RealmsApi",
             "getRealmResourcePlanResourcePolicies",
             {S, S, S, S, I, S},
             "GET",
             "/realms/{realm}/resourcePlans/{resourcePlan}/resourcePolicies",
             CORRELATED}};
        static inline const Operation<model::PermissionWithSubresourcesPageWithToken>
            getRealmResourcePlanResourcePolicyPermissions{
                {"RealmsApi",
                 "getRealmResourcePlanResourcePolicyPermissions",
                 {S, S, S, S, S, I, S},
                 "GET",
                 "/realms/{realm}/resourcePlans/{resourcePlan}/resourcePolicies/{resourcePolicy}/permissions",
                 CORRELATED}};
        static inline const Operation<model::RealmLimitPageWithToken> getRealmLimits{
            {"RealmsApi",
             "getRealmLimits",
             {S, S, S, S, I, S},
             "GET",
             "/realms/{realm}/limits",
             {{"Accept", "application/json"},
              {"X-Correlation-ID", "{xCorrelationID}"},
              {"X-Request-ID", "{xRequestID}"}}}};
        static inline const Operation<model::InvitePageWToken> searchRealmMemberInvites{
            {"RealmsApi", "searchRealmMemberInvites", {S, S, S, I, S}, "GET", "/realms/{realm}/invites", ACCEPT}};
        static inline const Operation<model::RealmAuthInviteResponse> createRealmMemberInvite{
            {"RealmsApi",
             "createRealmMemberInvite",
             {S, "RealmAuthorizationInvite"},
             "POST",
             "/realms/{realm}/invites",
             JSON_BODY}};
        static inline const Operation<model::InviteTargets> getRealmMemberInviteTargets{
            {"RealmsApi", "getRealmMemberInviteTargets", {S}, "GET", "/realms/{realm}/invites/targets", ACCEPT}};
        static inline const Operation<model::RealmAuthInviteResponse> sendUpdatedRealmMemberInvite{
            {"RealmsApi",
             "sendUpdatedRealmMemberInvite",
             {S, S, "RealmAuthorizationInvite"},
             "PUT",
             "/realms/{realm}/invites/{invite}",
             JSON_BODY}};
        static inline const Operation<void> resendRealmMemberInvite{
            {"RealmsApi", "resendRealmMemberInvite", {S, S}, "POST", "/realms/{realm}/invites/{invite}", ACCEPT}};
        static inline const Operation<void> cancelRealmMemberInvite{
            {"RealmsApi", "cancelRealmMemberInvite", {S, S}, "DELETE", "/realms/{realm}/invites/{invite}", ACCEPT}};

        // The query-map forms.
        static inline const auto getRealmMembersWithMap = withQueryMap(getRealmMembers, {S, M});
        static inline const auto getEntityGroupMembershipWithMap = withQueryMap(getEntityGroupMembership, {S, S, M});
        static inline const auto getEntityManagedGroupsWithMap = withQueryMap(getEntityManagedGroups, {S, S, M});
        static inline const auto getEntityProjectMembershipWithMap =
            withQueryMap(getEntityProjectMembership, {S, S, M});
        static inline const auto getEntityRoleAssignmentsWithMap = withQueryMap(getEntityRoleAssignments, {S, S, M});
        static inline const auto getEntityPermissionsWithMap = withQueryMap(getEntityPermissions, {S, S, M});
        static inline const auto getEntityPoliciesWithMap = withQueryMap(getEntityPolicies, {S, S, S, M});
        static inline const auto getEntityPolicyPermissionsWithMap =
            withQueryMap(getEntityPolicyPermissions, {S, S, S, S, M});
        static inline const auto getEntityPlansWithMap = withQueryMap(getEntityPlans, {S, S, S, M});
        static inline const auto getEntityPlanPoliciesWithMap = withQueryMap(getEntityPlanPolicies, {S, S, S, S, M});
        static inline const auto getEntityPlanPolicyPermissionsWithMap =
            withQueryMap(getEntityPlanPolicyPermissions, {S, S, S, S, S, M});
        static inline const auto getRealmPermissionsWithMap = withQueryMap(getRealmPermissions, {S, M});
        static inline const auto getRealmLinkablePermissionsWithMap = withQueryMap(getRealmLinkablePermissions, {S, M});
        static inline const auto getRealmPoliciesWithMap = withQueryMap(getRealmPolicies, {S, S, M});
        static inline const auto getPolicyPermissionsWithMap = withQueryMap(getPolicyPermissions, {S, S, S, M});
        static inline const auto getRealmPlansWithMap = withQueryMap(getRealmPlans, {S, S, M});
        static inline const auto getRealmPlanPoliciesWithMap = withQueryMap(getRealmPlanPolicies, {S, S, S, M});
        static inline const auto getRealmPlanPolicyPoliciesWithMap =
            withQueryMap(getRealmPlanPolicyPolicies, {S, S, S, S, M});
        static inline const auto getRealmResourcePlansWithMap = withQueryMap(getRealmResourcePlans, {S, S, M});
        static inline const auto getRealmResourcePlanResourcePoliciesWithMap =
            withQueryMap(getRealmResourcePlanResourcePolicies, {S, S, S, M});
        static inline const auto getRealmResourcePlanResourcePolicyPermissionsWithMap =
            withQueryMap(getRealmResourcePlanResourcePolicyPermissions, {S, S, S, S, M});
        static inline const auto getRealmLimitsWithMap = withQueryMap(getRealmLimits, {S, S, S, M});
        static inline const auto searchRealmMemberInvitesWithMap = withQueryMap(searchRealmMemberInvites, {S, M});
    };

    explicit RealmsApi(apiclient::RestClient client) : client_(std::move(client)) {}

    using Segment = const std::string&;

    std::optional<model::AccessFilter> attachRealmAccessFilter(Segment realm,
                                                               const model::AccessFilterIdentifier& body) const;
    std::optional<model::AccessFilter> getRealmAccessFilter(Segment realm) const;
    std::optional<model::RealmMemberPageWToken> getRealmMembers(Segment realm, const Text& pageToken, const Int& count,
                                                                const Text& entityType, const Text& q,
                                                                const Text& state) const;
    std::optional<model::RealmMemberPageWToken> getRealmMembers(Segment realm, const QueryMap& query) const;
    std::optional<model::RealmMember> getRealmMember(Segment realm, Segment member) const;
    std::optional<model::GroupPageWToken> getEntityGroupMembership(Segment realm, Segment member, const Text& pageToken,
                                                                   const Int& count) const;
    std::optional<model::GroupPageWToken> getEntityGroupMembership(Segment realm, Segment member,
                                                                   const QueryMap& query) const;
    // The query in the order count, pageToken.
    std::optional<model::GroupPageWToken> getEntityManagedGroups(Segment realm, Segment member, const Int& count,
                                                                 const Text& pageToken) const;
    std::optional<model::GroupPageWToken> getEntityManagedGroups(Segment realm, Segment member,
                                                                 const QueryMap& query) const;
    std::optional<model::ProjectListWithPageToken> getEntityProjectMembership(Segment realm, Segment member,
                                                                              const Text& pageToken,
                                                                              const Int& limit) const;
    std::optional<model::ProjectListWithPageToken> getEntityProjectMembership(Segment realm, Segment member,
                                                                              const QueryMap& query) const;
    std::optional<model::RolePageWithToken> getEntityRoleAssignments(Segment realm, Segment member,
                                                                     const Text& pageToken, const Int& limit) const;
    std::optional<model::RolePageWithToken> getEntityRoleAssignments(Segment realm, Segment member,
                                                                     const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getEntityPermissions(Segment realm, Segment member,
                                                                       const Text& serviceId, const Text& pageToken,
                                                                       const Int& limit) const;
    std::optional<model::PermissionPageWithToken> getEntityPermissions(Segment realm, Segment member,
                                                                       const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getEntityPolicies(Segment realm, Segment member,
                                                                                const Text& pageToken, const Int& limit,
                                                                                const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getEntityPolicies(Segment realm, Segment member,
                                                                                const Text& xCorrelationID,
                                                                                const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getEntityPolicyPermissions(Segment realm, Segment member,
                                                                             Segment policy, const Text& pageToken,
                                                                             const Int& limit,
                                                                             const Text& xCorrelationID) const;
    std::optional<model::PermissionPageWithToken> getEntityPolicyPermissions(Segment realm, Segment member,
                                                                             Segment policy, const Text& xCorrelationID,
                                                                             const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPlanPageWithToken> getEntityPlans(Segment realm, Segment member,
                                                                           const Text& pageToken, const Int& limit,
                                                                           const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPlanPageWithToken> getEntityPlans(Segment realm, Segment member,
                                                                           const Text& xCorrelationID,
                                                                           const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getEntityPlanPolicies(Segment realm, Segment member,
                                                                                    Segment plan, const Text& pageToken,
                                                                                    const Int& limit,
                                                                                    const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getEntityPlanPolicies(Segment realm, Segment member,
                                                                                    Segment plan,
                                                                                    const Text& xCorrelationID,
                                                                                    const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getEntityPlanPolicyPermissions(Segment realm, Segment member,
                                                                                 Segment plan, Segment policy,
                                                                                 const Text& pageToken,
                                                                                 const Int& limit,
                                                                                 const Text& xCorrelationID) const;
    std::optional<model::PermissionPageWithToken> getEntityPlanPolicyPermissions(Segment realm, Segment member,
                                                                                 Segment plan, Segment policy,
                                                                                 const Text& xCorrelationID,
                                                                                 const QueryMap& query) const;
    std::optional<model::PermissionPageWToken> getRealmPermissions(Segment realm, const Text& pageToken,
                                                                   const Int& limit) const;
    std::optional<model::PermissionPageWToken> getRealmPermissions(Segment realm, const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getRealmLinkablePermissions(Segment realm, const Text& resourceType,
                                                                              const Text& serviceId,
                                                                              const Text& pageToken,
                                                                              const Int& limit) const;
    std::optional<model::PermissionPageWithToken> getRealmLinkablePermissions(Segment realm,
                                                                              const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getRealmPolicies(Segment realm, const Text& serviceId,
                                                                               const Text& pageToken, const Int& limit,
                                                                               const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getRealmPolicies(Segment realm,
                                                                               const Text& xCorrelationID,
                                                                               const QueryMap& query) const;
    std::optional<model::PermissionPageWithToken> getPolicyPermissions(Segment realm, Segment policy,
                                                                       const Text& pageToken, const Int& limit,
                                                                       const Text& xCorrelationID) const;
    std::optional<model::PermissionPageWithToken> getPolicyPermissions(Segment realm, Segment policy,
                                                                       const Text& xCorrelationID,
                                                                       const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPlanPageWithToken> getRealmPlans(Segment realm, const Text& serviceId,
                                                                          const Text& pageToken, const Int& limit,
                                                                          const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPlanPageWithToken> getRealmPlans(Segment realm, const Text& xCorrelationID,
                                                                          const QueryMap& query) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getRealmPlanPolicies(Segment realm, Segment plan,
                                                                                   const Text& pageToken,
                                                                                   const Int& limit,
                                                                                   const Text& xCorrelationID) const;
    std::optional<model::AttachedUnscopedPolicyPageWithToken> getRealmPlanPolicies(Segment realm, Segment plan,
                                                                                   const Text& xCorrelationID,
                                                                                   const QueryMap& query) const;
    // A listing of the plan policy's permissions, despite its name.
    std::optional<model::PermissionPageWithToken> getRealmPlanPolicyPolicies(Segment realm, Segment plan,
                                                                             Segment policy, const Text& pageToken,
                                                                             const Int& limit,
                                                                             const Text& xCorrelationID) const;
    std::optional<model::PermissionPageWithToken> getRealmPlanPolicyPolicies(Segment realm, Segment plan,
                                                                             Segment policy, const Text& xCorrelationID,
                                                                             const QueryMap& query) const;
    std::optional<model::AttachedResourcePlanPageWithToken> getRealmResourcePlans(Segment realm, const Text& pageToken,
                                                                                  const Int& limit,
                                                                                  const Text& xCorrelationID) const;
    std::optional<model::AttachedResourcePlanPageWithToken> getRealmResourcePlans(Segment realm,
                                                                                  const Text& xCorrelationID,
                                                                                  const QueryMap& query) const;
    std::optional<model::AttachedResourcePolicyPageWithToken> getRealmResourcePlanResourcePolicies(
        Segment realm, Segment resourcePlan, const Text& externalId, const Text& pageToken, const Int& limit,
        const Text& xCorrelationID) const;
    std::optional<model::AttachedResourcePolicyPageWithToken> getRealmResourcePlanResourcePolicies(
        Segment realm, Segment resourcePlan, const Text& xCorrelationID, const QueryMap& query) const;
    std::optional<model::PermissionWithSubresourcesPageWithToken> getRealmResourcePlanResourcePolicyPermissions(
        Segment realm, Segment resourcePlan, Segment resourcePolicy, const Text& externalId, const Text& pageToken,
        const Int& limit, const Text& xCorrelationID) const;
    std::optional<model::PermissionWithSubresourcesPageWithToken> getRealmResourcePlanResourcePolicyPermissions(
        Segment realm, Segment resourcePlan, Segment resourcePolicy, const Text& xCorrelationID,
        const QueryMap& query) const;
    std::optional<model::RealmLimitPageWithToken> getRealmLimits(Segment realm, const Text& xCorrelationID,
                                                                 const Text& xRequestID, const Text& pageToken,
                                                                 const Int& limit, const Text& type) const;
    std::optional<model::RealmLimitPageWithToken> getRealmLimits(Segment realm, const Text& xCorrelationID,
                                                                 const Text& xRequestID, const QueryMap& query) const;
    std::optional<model::InvitePageWToken> searchRealmMemberInvites(Segment realm, const Text& group,
                                                                    const Text& pageToken, const Int& count,
                                                                    const Text& q) const;
    std::optional<model::InvitePageWToken> searchRealmMemberInvites(Segment realm, const QueryMap& query) const;
    std::optional<model::RealmAuthInviteResponse> createRealmMemberInvite(
        Segment realm, const model::RealmAuthorizationInvite& body) const;
    std::optional<model::InviteTargets> getRealmMemberInviteTargets(Segment realm) const;
    std::optional<model::RealmAuthInviteResponse> sendUpdatedRealmMemberInvite(
        Segment realm, Segment invite, const model::RealmAuthorizationInvite& body) const;
    // A POST with a zero-length body.
    void resendRealmMemberInvite(Segment realm, Segment invite) const;
    void cancelRealmMemberInvite(Segment realm, Segment invite) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
