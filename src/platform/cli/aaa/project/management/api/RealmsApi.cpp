#include "platform/cli/aaa/project/management/api/RealmsApi.h"

namespace ostrel::platform::cli::aaa::project::management::api {

using apiclient::RestArgs;
using O = RealmsApi::Operations;

namespace {

RestArgs realmArgs(const std::string& realm) {
    RestArgs args;
    args.path("realm", realm);
    return args;
}

RestArgs memberArgs(const std::string& realm, const std::string& member) {
    RestArgs args = realmArgs(realm);
    args.path("member", member);
    return args;
}

}  // namespace

std::optional<model::AccessFilter> RealmsApi::attachRealmAccessFilter(Segment realm,
                                                                      const model::AccessFilterIdentifier& body) const {
    return client_.call(O::attachRealmAccessFilter, realmArgs(realm).json(body));
}

std::optional<model::AccessFilter> RealmsApi::getRealmAccessFilter(Segment realm) const {
    return client_.call(O::getRealmAccessFilter, realmArgs(realm));
}

std::optional<model::RealmMemberPageWToken> RealmsApi::getRealmMembers(Segment realm, const Text& pageToken,
                                                                       const Int& count, const Text& entityType,
                                                                       const Text& q, const Text& state) const {
    return client_.call(O::getRealmMembers, realmArgs(realm)
                                                .query("pageToken", pageToken)
                                                .query("count", queryText(count))
                                                .query("entityType", entityType)
                                                .query("q", q)
                                                .query("state", state));
}

std::optional<model::RealmMemberPageWToken> RealmsApi::getRealmMembers(Segment realm, const QueryMap& query) const {
    return client_.call(O::getRealmMembersWithMap, realmArgs(realm).encodedQueries(query));
}

std::optional<model::RealmMember> RealmsApi::getRealmMember(Segment realm, Segment member) const {
    return client_.call(O::getRealmMember, memberArgs(realm, member));
}

std::optional<model::GroupPageWToken> RealmsApi::getEntityGroupMembership(Segment realm, Segment member,
                                                                          const Text& pageToken,
                                                                          const Int& count) const {
    return client_.call(O::getEntityGroupMembership,
                        memberArgs(realm, member).query("pageToken", pageToken).query("count", queryText(count)));
}

std::optional<model::GroupPageWToken> RealmsApi::getEntityGroupMembership(Segment realm, Segment member,
                                                                          const QueryMap& query) const {
    return client_.call(O::getEntityGroupMembershipWithMap, memberArgs(realm, member).encodedQueries(query));
}

std::optional<model::GroupPageWToken> RealmsApi::getEntityManagedGroups(Segment realm, Segment member, const Int& count,
                                                                        const Text& pageToken) const {
    return client_.call(O::getEntityManagedGroups,
                        memberArgs(realm, member).query("count", queryText(count)).query("pageToken", pageToken));
}

std::optional<model::GroupPageWToken> RealmsApi::getEntityManagedGroups(Segment realm, Segment member,
                                                                        const QueryMap& query) const {
    return client_.call(O::getEntityManagedGroupsWithMap, memberArgs(realm, member).encodedQueries(query));
}

std::optional<model::ProjectListWithPageToken> RealmsApi::getEntityProjectMembership(Segment realm, Segment member,
                                                                                     const Text& pageToken,
                                                                                     const Int& limit) const {
    return client_.call(O::getEntityProjectMembership,
                        memberArgs(realm, member).query("pageToken", pageToken).query("limit", queryText(limit)));
}

std::optional<model::ProjectListWithPageToken> RealmsApi::getEntityProjectMembership(Segment realm, Segment member,
                                                                                     const QueryMap& query) const {
    return client_.call(O::getEntityProjectMembershipWithMap, memberArgs(realm, member).encodedQueries(query));
}

std::optional<model::RolePageWithToken> RealmsApi::getEntityRoleAssignments(Segment realm, Segment member,
                                                                            const Text& pageToken,
                                                                            const Int& limit) const {
    return client_.call(O::getEntityRoleAssignments,
                        memberArgs(realm, member).query("pageToken", pageToken).query("limit", queryText(limit)));
}

std::optional<model::RolePageWithToken> RealmsApi::getEntityRoleAssignments(Segment realm, Segment member,
                                                                            const QueryMap& query) const {
    return client_.call(O::getEntityRoleAssignmentsWithMap, memberArgs(realm, member).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getEntityPermissions(Segment realm, Segment member,
                                                                              const Text& serviceId,
                                                                              const Text& pageToken,
                                                                              const Int& limit) const {
    return client_.call(O::getEntityPermissions, memberArgs(realm, member)
                                                     .query("serviceId", serviceId)
                                                     .query("pageToken", pageToken)
                                                     .query("limit", queryText(limit)));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getEntityPermissions(Segment realm, Segment member,
                                                                              const QueryMap& query) const {
    return client_.call(O::getEntityPermissionsWithMap, memberArgs(realm, member).encodedQueries(query));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getEntityPolicies(
    Segment realm, Segment member, const Text& pageToken, const Int& limit, const Text& xCorrelationID) const {
    return client_.call(O::getEntityPolicies, memberArgs(realm, member)
                                                  .query("pageToken", pageToken)
                                                  .query("limit", queryText(limit))
                                                  .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getEntityPolicies(Segment realm, Segment member,
                                                                                       const Text& xCorrelationID,
                                                                                       const QueryMap& query) const {
    return client_.call(O::getEntityPoliciesWithMap,
                        memberArgs(realm, member).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getEntityPolicyPermissions(Segment realm, Segment member,
                                                                                    Segment policy,
                                                                                    const Text& pageToken,
                                                                                    const Int& limit,
                                                                                    const Text& xCorrelationID) const {
    return client_.call(O::getEntityPolicyPermissions, memberArgs(realm, member)
                                                           .path("policy", policy)
                                                           .query("pageToken", pageToken)
                                                           .query("limit", queryText(limit))
                                                           .header("xCorrelationID", xCorrelationID));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getEntityPolicyPermissions(Segment realm, Segment member,
                                                                                    Segment policy,
                                                                                    const Text& xCorrelationID,
                                                                                    const QueryMap& query) const {
    return client_.call(O::getEntityPolicyPermissionsWithMap, memberArgs(realm, member)
                                                                  .path("policy", policy)
                                                                  .header("xCorrelationID", xCorrelationID)
                                                                  .encodedQueries(query));
}

std::optional<model::AttachedUnscopedPlanPageWithToken> RealmsApi::getEntityPlans(Segment realm, Segment member,
                                                                                  const Text& pageToken,
                                                                                  const Int& limit,
                                                                                  const Text& xCorrelationID) const {
    return client_.call(O::getEntityPlans, memberArgs(realm, member)
                                               .query("pageToken", pageToken)
                                               .query("limit", queryText(limit))
                                               .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPlanPageWithToken> RealmsApi::getEntityPlans(Segment realm, Segment member,
                                                                                  const Text& xCorrelationID,
                                                                                  const QueryMap& query) const {
    return client_.call(O::getEntityPlansWithMap,
                        memberArgs(realm, member).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getEntityPlanPolicies(
    Segment realm, Segment member, Segment plan, const Text& pageToken, const Int& limit,
    const Text& xCorrelationID) const {
    return client_.call(O::getEntityPlanPolicies, memberArgs(realm, member)
                                                      .path("plan", plan)
                                                      .query("pageToken", pageToken)
                                                      .query("limit", queryText(limit))
                                                      .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getEntityPlanPolicies(
    Segment realm, Segment member, Segment plan, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(
        O::getEntityPlanPoliciesWithMap,
        memberArgs(realm, member).path("plan", plan).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getEntityPlanPolicyPermissions(
    Segment realm, Segment member, Segment plan, Segment policy, const Text& pageToken, const Int& limit,
    const Text& xCorrelationID) const {
    return client_.call(O::getEntityPlanPolicyPermissions, memberArgs(realm, member)
                                                               .path("plan", plan)
                                                               .path("policy", policy)
                                                               .query("pageToken", pageToken)
                                                               .query("limit", queryText(limit))
                                                               .header("xCorrelationID", xCorrelationID));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getEntityPlanPolicyPermissions(Segment realm, Segment member,
                                                                                        Segment plan, Segment policy,
                                                                                        const Text& xCorrelationID,
                                                                                        const QueryMap& query) const {
    return client_.call(O::getEntityPlanPolicyPermissionsWithMap, memberArgs(realm, member)
                                                                      .path("plan", plan)
                                                                      .path("policy", policy)
                                                                      .header("xCorrelationID", xCorrelationID)
                                                                      .encodedQueries(query));
}

std::optional<model::PermissionPageWToken> RealmsApi::getRealmPermissions(Segment realm, const Text& pageToken,
                                                                          const Int& limit) const {
    return client_.call(O::getRealmPermissions,
                        realmArgs(realm).query("pageToken", pageToken).query("limit", queryText(limit)));
}

std::optional<model::PermissionPageWToken> RealmsApi::getRealmPermissions(Segment realm, const QueryMap& query) const {
    return client_.call(O::getRealmPermissionsWithMap, realmArgs(realm).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getRealmLinkablePermissions(
    Segment realm, const Text& resourceType, const Text& serviceId, const Text& pageToken, const Int& limit) const {
    return client_.call(O::getRealmLinkablePermissions, realmArgs(realm)
                                                            .query("resourceType", resourceType)
                                                            .query("serviceId", serviceId)
                                                            .query("pageToken", pageToken)
                                                            .query("limit", queryText(limit)));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getRealmLinkablePermissions(Segment realm,
                                                                                     const QueryMap& query) const {
    return client_.call(O::getRealmLinkablePermissionsWithMap, realmArgs(realm).encodedQueries(query));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getRealmPolicies(
    Segment realm, const Text& serviceId, const Text& pageToken, const Int& limit, const Text& xCorrelationID) const {
    return client_.call(O::getRealmPolicies, realmArgs(realm)
                                                 .query("serviceId", serviceId)
                                                 .query("pageToken", pageToken)
                                                 .query("limit", queryText(limit))
                                                 .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getRealmPolicies(Segment realm,
                                                                                      const Text& xCorrelationID,
                                                                                      const QueryMap& query) const {
    return client_.call(O::getRealmPoliciesWithMap,
                        realmArgs(realm).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getPolicyPermissions(Segment realm, Segment policy,
                                                                              const Text& pageToken, const Int& limit,
                                                                              const Text& xCorrelationID) const {
    return client_.call(O::getPolicyPermissions, realmArgs(realm)
                                                     .path("policy", policy)
                                                     .query("pageToken", pageToken)
                                                     .query("limit", queryText(limit))
                                                     .header("xCorrelationID", xCorrelationID));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getPolicyPermissions(Segment realm, Segment policy,
                                                                              const Text& xCorrelationID,
                                                                              const QueryMap& query) const {
    return client_.call(
        O::getPolicyPermissionsWithMap,
        realmArgs(realm).path("policy", policy).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::AttachedUnscopedPlanPageWithToken> RealmsApi::getRealmPlans(Segment realm, const Text& serviceId,
                                                                                 const Text& pageToken,
                                                                                 const Int& limit,
                                                                                 const Text& xCorrelationID) const {
    return client_.call(O::getRealmPlans, realmArgs(realm)
                                              .query("serviceId", serviceId)
                                              .query("pageToken", pageToken)
                                              .query("limit", queryText(limit))
                                              .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPlanPageWithToken> RealmsApi::getRealmPlans(Segment realm,
                                                                                 const Text& xCorrelationID,
                                                                                 const QueryMap& query) const {
    return client_.call(O::getRealmPlansWithMap,
                        realmArgs(realm).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getRealmPlanPolicies(
    Segment realm, Segment plan, const Text& pageToken, const Int& limit, const Text& xCorrelationID) const {
    return client_.call(O::getRealmPlanPolicies, realmArgs(realm)
                                                     .path("plan", plan)
                                                     .query("pageToken", pageToken)
                                                     .query("limit", queryText(limit))
                                                     .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedUnscopedPolicyPageWithToken> RealmsApi::getRealmPlanPolicies(Segment realm, Segment plan,
                                                                                          const Text& xCorrelationID,
                                                                                          const QueryMap& query) const {
    return client_.call(
        O::getRealmPlanPoliciesWithMap,
        realmArgs(realm).path("plan", plan).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getRealmPlanPolicyPolicies(Segment realm, Segment plan,
                                                                                    Segment policy,
                                                                                    const Text& pageToken,
                                                                                    const Int& limit,
                                                                                    const Text& xCorrelationID) const {
    return client_.call(O::getRealmPlanPolicyPolicies, realmArgs(realm)
                                                           .path("plan", plan)
                                                           .path("policy", policy)
                                                           .query("pageToken", pageToken)
                                                           .query("limit", queryText(limit))
                                                           .header("xCorrelationID", xCorrelationID));
}

std::optional<model::PermissionPageWithToken> RealmsApi::getRealmPlanPolicyPolicies(Segment realm, Segment plan,
                                                                                    Segment policy,
                                                                                    const Text& xCorrelationID,
                                                                                    const QueryMap& query) const {
    return client_.call(O::getRealmPlanPolicyPoliciesWithMap, realmArgs(realm)
                                                                  .path("plan", plan)
                                                                  .path("policy", policy)
                                                                  .header("xCorrelationID", xCorrelationID)
                                                                  .encodedQueries(query));
}

std::optional<model::AttachedResourcePlanPageWithToken> RealmsApi::getRealmResourcePlans(
    Segment realm, const Text& pageToken, const Int& limit, const Text& xCorrelationID) const {
    return client_.call(O::getRealmResourcePlans, realmArgs(realm)
                                                      .query("pageToken", pageToken)
                                                      .query("limit", queryText(limit))
                                                      .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedResourcePlanPageWithToken> RealmsApi::getRealmResourcePlans(Segment realm,
                                                                                         const Text& xCorrelationID,
                                                                                         const QueryMap& query) const {
    return client_.call(O::getRealmResourcePlansWithMap,
                        realmArgs(realm).header("xCorrelationID", xCorrelationID).encodedQueries(query));
}

std::optional<model::AttachedResourcePolicyPageWithToken> RealmsApi::getRealmResourcePlanResourcePolicies(
    Segment realm, Segment resourcePlan, const Text& externalId, const Text& pageToken, const Int& limit,
    const Text& xCorrelationID) const {
    return client_.call(O::getRealmResourcePlanResourcePolicies, realmArgs(realm)
                                                                     .path("resourcePlan", resourcePlan)
                                                                     .query("externalId", externalId)
                                                                     .query("pageToken", pageToken)
                                                                     .query("limit", queryText(limit))
                                                                     .header("xCorrelationID", xCorrelationID));
}

std::optional<model::AttachedResourcePolicyPageWithToken> RealmsApi::getRealmResourcePlanResourcePolicies(
    Segment realm, Segment resourcePlan, const Text& xCorrelationID, const QueryMap& query) const {
    return client_.call(O::getRealmResourcePlanResourcePoliciesWithMap, realmArgs(realm)
                                                                            .path("resourcePlan", resourcePlan)
                                                                            .header("xCorrelationID", xCorrelationID)
                                                                            .encodedQueries(query));
}

std::optional<model::PermissionWithSubresourcesPageWithToken> RealmsApi::getRealmResourcePlanResourcePolicyPermissions(
    Segment realm, Segment resourcePlan, Segment resourcePolicy, const Text& externalId, const Text& pageToken,
    const Int& limit, const Text& xCorrelationID) const {
    return client_.call(O::getRealmResourcePlanResourcePolicyPermissions,
                        realmArgs(realm)
                            .path("resourcePlan", resourcePlan)
                            .path("resourcePolicy", resourcePolicy)
                            .query("externalId", externalId)
                            .query("pageToken", pageToken)
                            .query("limit", queryText(limit))
                            .header("xCorrelationID", xCorrelationID));
}

std::optional<model::PermissionWithSubresourcesPageWithToken> RealmsApi::getRealmResourcePlanResourcePolicyPermissions(
    Segment realm, Segment resourcePlan, Segment resourcePolicy, const Text& xCorrelationID,
    const QueryMap& query) const {
    return client_.call(O::getRealmResourcePlanResourcePolicyPermissionsWithMap,
                        realmArgs(realm)
                            .path("resourcePlan", resourcePlan)
                            .path("resourcePolicy", resourcePolicy)
                            .header("xCorrelationID", xCorrelationID)
                            .encodedQueries(query));
}

std::optional<model::RealmLimitPageWithToken> RealmsApi::getRealmLimits(Segment realm, const Text& xCorrelationID,
                                                                        const Text& xRequestID, const Text& pageToken,
                                                                        const Int& limit, const Text& type) const {
    return client_.call(O::getRealmLimits, realmArgs(realm)
                                               .header("xCorrelationID", xCorrelationID)
                                               .header("xRequestID", xRequestID)
                                               .query("pageToken", pageToken)
                                               .query("limit", queryText(limit))
                                               .query("type", type));
}

std::optional<model::RealmLimitPageWithToken> RealmsApi::getRealmLimits(Segment realm, const Text& xCorrelationID,
                                                                        const Text& xRequestID,
                                                                        const QueryMap& query) const {
    return client_.call(O::getRealmLimitsWithMap, realmArgs(realm)
                                                      .header("xCorrelationID", xCorrelationID)
                                                      .header("xRequestID", xRequestID)
                                                      .encodedQueries(query));
}

std::optional<model::InvitePageWToken> RealmsApi::searchRealmMemberInvites(Segment realm, const Text& group,
                                                                           const Text& pageToken, const Int& count,
                                                                           const Text& q) const {
    return client_.call(O::searchRealmMemberInvites, realmArgs(realm)
                                                         .query("group", group)
                                                         .query("pageToken", pageToken)
                                                         .query("count", queryText(count))
                                                         .query("q", q));
}

std::optional<model::InvitePageWToken> RealmsApi::searchRealmMemberInvites(Segment realm, const QueryMap& query) const {
    return client_.call(O::searchRealmMemberInvitesWithMap, realmArgs(realm).encodedQueries(query));
}

std::optional<model::RealmAuthInviteResponse> RealmsApi::createRealmMemberInvite(
    Segment realm, const model::RealmAuthorizationInvite& body) const {
    return client_.call(O::createRealmMemberInvite, realmArgs(realm).json(body));
}

std::optional<model::InviteTargets> RealmsApi::getRealmMemberInviteTargets(Segment realm) const {
    return client_.call(O::getRealmMemberInviteTargets, realmArgs(realm));
}

std::optional<model::RealmAuthInviteResponse> RealmsApi::sendUpdatedRealmMemberInvite(
    Segment realm, Segment invite, const model::RealmAuthorizationInvite& body) const {
    return client_.call(O::sendUpdatedRealmMemberInvite, realmArgs(realm).path("invite", invite).json(body));
}

void RealmsApi::resendRealmMemberInvite(Segment realm, Segment invite) const {
    client_.call(O::resendRealmMemberInvite, realmArgs(realm).path("invite", invite));
}

void RealmsApi::cancelRealmMemberInvite(Segment realm, Segment invite) const {
    client_.call(O::cancelRealmMemberInvite, realmArgs(realm).path("invite", invite));
}

}  // namespace ostrel::platform::cli::aaa::project::management::api
