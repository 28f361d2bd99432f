#pragma once

#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RealmRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The realm of the identity and access service below "/realms/{realm}": its members and what they hold, its policies,
// plans and resource plans, its access filter, limits and invitations (built with ProjectsClientFactory, or
// AuthorizationClientFactory for the permission access commands).
struct RealmsApi : apiclient::NamedInterface<apiclient::JsonService, "RealmsApi"> {
    static inline const Declare identified = reading.with(READ_WITH_CALL_IDS);
    static inline const Declare correlated =
        reading.with({{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}});

    static inline const auto attachRealmAccessFilter =
        writing.post<model::AccessFilter>("attachRealmAccessFilter", "/realms/{realm}/filter", path("realm"),
                                          body<model::AccessFilterIdentifier>("AccessFilterIdentifier"));
    static inline const auto getRealmAccessFilter =
        reading.get<model::AccessFilter>("getRealmAccessFilter", "/realms/{realm}/filter", path("realm"));
    static inline const auto getRealmMembers = reading.get<model::RealmMemberPageWToken>(
        "getRealmMembers", "/realms/{realm}/members", path("realm"), text("pageToken"), number("count"),
        text("entityType"), text("q"), text("state"));
    static inline const auto getRealmMember = reading.get<model::RealmMember>(
        "getRealmMember", "/realms/{realm}/members/{member}", path("realm"), path("member"));
    static inline const auto getEntityGroupMembership =
        reading.get<model::GroupPageWToken>("getEntityGroupMembership", "/realms/{realm}/members/{member}/groups",
                                            path("realm"), path("member"), text("pageToken"), number("count"));
    // The query in the order count, pageToken.
    static inline const auto getEntityManagedGroups =
        reading.get<model::GroupPageWToken>("getEntityManagedGroups", "/realms/{realm}/members/{member}/managedGroups",
                                            path("realm"), path("member"), number("count"), text("pageToken"));
    static inline const auto getEntityProjectMembership = reading.get<model::ProjectListWithPageToken>(
        "getEntityProjectMembership", "/realms/{realm}/members/{member}/projects", path("realm"), path("member"),
        text("pageToken"), number("limit"));
    static inline const auto getEntityRoleAssignments =
        reading.get<model::RolePageWithToken>("getEntityRoleAssignments", "/realms/{realm}/members/{member}/roles",
                                              path("realm"), path("member"), text("pageToken"), number("limit"));
    static inline const auto getEntityPermissions = reading.get<model::PermissionPageWithToken>(
        "getEntityPermissions", "/realms/{realm}/members/{member}/permissions", path("realm"), path("member"),
        text("serviceId"), text("pageToken"), number("limit"));
    static inline const auto getEntityPolicies = correlated.get<model::AttachedUnscopedPolicyPageWithToken>(
        "getEntityPolicies", "/realms/{realm}/members/{member}/policies", path("realm"), path("member"),
        text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getEntityPolicyPermissions = correlated.get<model::PermissionPageWithToken>(
        "getEntityPolicyPermissions", "/realms/{realm}/members/{member}/policies/{policy}/permissions", path("realm"),
        path("member"), path("policy"), text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getEntityPlans = correlated.get<model::AttachedUnscopedPlanPageWithToken>(
        "getEntityPlans", "/realms/{realm}/members/{member}/plans", path("realm"), path("member"), text("pageToken"),
        number("limit"), header("xCorrelationID"));
    static inline const auto getEntityPlanPolicies = correlated.get<model::AttachedUnscopedPolicyPageWithToken>(
        "getEntityPlanPolicies", "/realms/{realm}/members/{member}/plans/{plan}/policies", path("realm"),
        path("member"), path("plan"), text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getEntityPlanPolicyPermissions = correlated.get<model::PermissionPageWithToken>(
        "getEntityPlanPolicyPermissions", "/realms/{realm}/members/{member}/plans/{plan}/policies/{policy}/permissions",
        path("realm"), path("member"), path("plan"), path("policy"), text("pageToken"), number("limit"),
        header("xCorrelationID"));
    static inline const auto getRealmPermissions = reading.get<model::PermissionPageWToken>(
        "getRealmPermissions", "/realms/{realm}/permissions", path("realm"), text("pageToken"), number("limit"));
    static inline const auto getRealmLinkablePermissions = reading.get<model::PermissionPageWithToken>(
        "getRealmLinkablePermissions", "/realms/{realm}/linkable/permissions", path("realm"), text("resourceType"),
        text("serviceId"), text("pageToken"), number("limit"));
    static inline const auto getRealmPolicies = correlated.get<model::AttachedUnscopedPolicyPageWithToken>(
        "getRealmPolicies", "/realms/{realm}/policies", path("realm"), text("serviceId"), text("pageToken"),
        number("limit"), header("xCorrelationID"));
    static inline const auto getPolicyPermissions = correlated.get<model::PermissionPageWithToken>(
        "getPolicyPermissions", "/realms/{realm}/policies/{policy}/permissions", path("realm"), path("policy"),
        text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getRealmPlans = correlated.get<model::AttachedUnscopedPlanPageWithToken>(
        "getRealmPlans", "/realms/{realm}/plans", path("realm"), text("serviceId"), text("pageToken"), number("limit"),
        header("xCorrelationID"));
    static inline const auto getRealmPlanPolicies = correlated.get<model::AttachedUnscopedPolicyPageWithToken>(
        "getRealmPlanPolicies", "/realms/{realm}/plans/{plan}/policies", path("realm"), path("plan"), text("pageToken"),
        number("limit"), header("xCorrelationID"));
    // A listing of the plan policy's permissions, despite its name.
    static inline const auto getRealmPlanPolicyPolicies = correlated.get<model::PermissionPageWithToken>(
        "getRealmPlanPolicyPolicies", "/realms/{realm}/plans/{plan}/policies/{policy}/permissions", path("realm"),
        path("plan"), path("policy"), text("pageToken"), number("limit"), header("xCorrelationID"));
    static inline const auto getRealmResourcePlans = correlated.get<model::AttachedResourcePlanPageWithToken>(
        "getRealmResourcePlans", "/realms/{realm}/resourcePlans", path("realm"), text("pageToken"), number("limit"),
        header("xCorrelationID"));
    static inline const auto getRealmResourcePlanResourcePolicies =
        correlated.get<model::AttachedResourcePolicyPageWithToken>(
            "getRealmResourcePlanResourcePolicies", "/realms/{realm}/resourcePlans/{resourcePlan}/resourcePolicies",
            path("realm"), path("resourcePlan"), text("externalId"), text("pageToken"), number("limit"),
            header("xCorrelationID"));
    static inline const auto getRealmResourcePlanResourcePolicyPermissions =
        correlated.get<model::PermissionWithSubresourcesPageWithToken>(
            "getRealmResourcePlanResourcePolicyPermissions",
            "/realms/{realm}/resourcePlans/{resourcePlan}/resourcePolicies/{resourcePolicy}/permissions", path("realm"),
            path("resourcePlan"), path("resourcePolicy"), text("externalId"), text("pageToken"), number("limit"),
            header("xCorrelationID"));
    static inline const auto getRealmLimits =
        identified.get<model::RealmLimitPageWithToken>("getRealmLimits", "/realms/{realm}/limits", path("realm"),
                                                       header("xCorrelationID"), header("xRequestID"),
                                                       text("pageToken"), number("limit"), text("type"));
    static inline const auto searchRealmMemberInvites =
        reading.get<model::InvitePageWToken>("searchRealmMemberInvites", "/realms/{realm}/invites", path("realm"),
                                             text("group"), text("pageToken"), number("count"), text("q"));
    static inline const auto createRealmMemberInvite = writing.post<model::RealmAuthInviteResponse>(
        "createRealmMemberInvite", "/realms/{realm}/invites", path("realm"),
        body<model::RealmAuthorizationInvite>("RealmAuthorizationInvite"));
    static inline const auto getRealmMemberInviteTargets = reading.get<model::InviteTargets>(
        "getRealmMemberInviteTargets", "/realms/{realm}/invites/targets", path("realm"));
    static inline const auto sendUpdatedRealmMemberInvite = writing.put<model::RealmAuthInviteResponse>(
        "sendUpdatedRealmMemberInvite", "/realms/{realm}/invites/{invite}", path("realm"), path("invite"),
        body<model::RealmAuthorizationInvite>("RealmAuthorizationInvite"));
    // A POST with a zero-length body.
    static inline const auto resendRealmMemberInvite =
        reading.post("resendRealmMemberInvite", "/realms/{realm}/invites/{invite}", path("realm"), path("invite"));
    static inline const auto cancelRealmMemberInvite =
        reading.del("cancelRealmMemberInvite", "/realms/{realm}/invites/{invite}", path("realm"), path("invite"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
