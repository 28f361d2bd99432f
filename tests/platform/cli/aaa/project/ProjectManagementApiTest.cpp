#include <gtest/gtest.h>

#include <string>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/WireCases.h"
#include "platform/cli/aaa/project/management/api/AccessFiltersApi.h"
#include "platform/cli/aaa/project/management/api/CrossRealmTrustsApi.h"
#include "platform/cli/aaa/project/management/api/GroupsApi.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"
#include "support/FakePlatform.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::project::management;
using namespace ostrel::platform::cli::aaa::project::management::api;
using support::WireCase;

const std::string base = "/account/v1.1";
const std::string app = "zri:ostrel::org:app/a-1";  // a member named by its resource name
const std::string appSegment = "zri%3Aostrel%3A%3Aorg%3Aapp%2Fa-1";
const Text none;
const Int noNumber;
const std::pair<std::string, std::string> correlated{"X-Correlation-ID", "c-1"};

struct ProjectManagementApiTest : ::testing::Test {
    ProjectManagementApiTest() { support::answerEverything(platform, base); }
    apiclient::RestClient client() const { return support::restClientOver(platform.url() + base); }

    support::FakePlatform platform;
};

TEST_F(ProjectManagementApiTest, RealmsApi) {
    const apiclient::RestClient realms(client());
    model::AccessFilterIdentifier filter;
    filter.zri = "zri:f";
    model::RealmAuthorizationInvite invite;
    invite.emailAddress = "a@b";
    support::checkWire(
        platform, base,
        {
            {"attachRealmAccessFilter", [&] { RealmsApi::attachRealmAccessFilter(realms, "r", filter); },
             "POST /realms/r/filter", R"({"zri":"zri:f"})"},
            {"getRealmAccessFilter", [&] { RealmsApi::getRealmAccessFilter(realms, "r"); }, "GET /realms/r/filter"},
            {"getRealmMembers", [&] { RealmsApi::getRealmMembers(realms, "r", "p", 5, "app", "a b", "enabled"); },
             "GET /realms/r/members?pageToken=p&count=5&entityType=app&q=a%20b&state=enabled"},
            {"getRealmMembers, nothing given",
             [&] { RealmsApi::getRealmMembers(realms, "r", none, noNumber, none, none, none); },
             "GET /realms/r/members"},
            {"getRealmMember: a resource name is one segment", [&] { RealmsApi::getRealmMember(realms, "r", app); },
             "GET /realms/r/members/" + appSegment},
            {"getEntityGroupMembership: pageToken before count",
             [&] { RealmsApi::getEntityGroupMembership(realms, "r", "m", "p", 10); },
             "GET /realms/r/members/m/groups?pageToken=p&count=10"},
            {"getEntityManagedGroups: count before pageToken",
             [&] { RealmsApi::getEntityManagedGroups(realms, "r", "m", 10, "p"); },
             "GET /realms/r/members/m/managedGroups?count=10&pageToken=p"},
            {"getEntityProjectMembership", [&] { RealmsApi::getEntityProjectMembership(realms, "r", "m", none, 100); },
             "GET /realms/r/members/m/projects?limit=100"},
            {"getEntityRoleAssignments", [&] { RealmsApi::getEntityRoleAssignments(realms, "r", "m", "p", noNumber); },
             "GET /realms/r/members/m/roles?pageToken=p"},
            {"getEntityPermissions", [&] { RealmsApi::getEntityPermissions(realms, "r", "m", "s", "p", 1); },
             "GET /realms/r/members/m/permissions?serviceId=s&pageToken=p&limit=1"},
            {"getEntityPolicies",
             [&] { RealmsApi::getEntityPolicies(realms, "r", "m", none, 2, "c-1"); },
             "GET /realms/r/members/m/policies?limit=2",
             "",
             {correlated}},
            {"getEntityPolicyPermissions",
             [&] { RealmsApi::getEntityPolicyPermissions(realms, "r", "m", "po", "p", 2, "c-1"); },
             "GET /realms/r/members/m/policies/po/permissions?pageToken=p&limit=2",
             "",
             {correlated}},
            {"getEntityPlans",
             [&] { RealmsApi::getEntityPlans(realms, "r", "m", none, noNumber, "c-1"); },
             "GET /realms/r/members/m/plans",
             "",
             {correlated}},
            {"getEntityPlanPolicies",
             [&] { RealmsApi::getEntityPlanPolicies(realms, "r", "m", "pl", none, 3, "c-1"); },
             "GET /realms/r/members/m/plans/pl/policies?limit=3",
             "",
             {correlated}},
            {"getEntityPlanPolicyPermissions",
             [&] { RealmsApi::getEntityPlanPolicyPermissions(realms, "r", "m", "pl", "po", "p", 3, "c-1"); },
             "GET /realms/r/members/m/plans/pl/policies/po/permissions?pageToken=p&limit=3",
             "",
             {correlated}},
            {"getRealmPermissions", [&] { RealmsApi::getRealmPermissions(realms, "r", "p", 4); },
             "GET /realms/r/permissions?pageToken=p&limit=4"},
            {"getRealmLinkablePermissions",
             [&] { RealmsApi::getRealmLinkablePermissions(realms, "r", "catalog", "s", "p", 4); },
             "GET /realms/r/linkable/permissions?resourceType=catalog&serviceId=s&pageToken=p&limit=4"},
            {"getRealmPolicies with only a service",
             [&] { RealmsApi::getRealmPolicies(realms, "r", "s", none, noNumber, "c-1"); },
             "GET /realms/r/policies?serviceId=s",
             "",
             {correlated}},
            {"getPolicyPermissions",
             [&] { RealmsApi::getPolicyPermissions(realms, "r", "po", "p", 5, "c-1"); },
             "GET /realms/r/policies/po/permissions?pageToken=p&limit=5",
             "",
             {correlated}},
            {"getRealmPlans",
             [&] { RealmsApi::getRealmPlans(realms, "r", "s", "p", 5, "c-1"); },
             "GET /realms/r/plans?serviceId=s&pageToken=p&limit=5",
             "",
             {correlated}},
            {"getRealmPlanPolicies",
             [&] { RealmsApi::getRealmPlanPolicies(realms, "r", "pl", "p", 5, "c-1"); },
             "GET /realms/r/plans/pl/policies?pageToken=p&limit=5",
             "",
             {correlated}},
            {"getRealmPlanPolicyPolicies: a permission listing",
             [&] { RealmsApi::getRealmPlanPolicyPolicies(realms, "r", "pl", "po", none, 5, "c-1"); },
             "GET /realms/r/plans/pl/policies/po/permissions?limit=5",
             "",
             {correlated}},
            {"getRealmResourcePlans",
             [&] { RealmsApi::getRealmResourcePlans(realms, "r", "p", 6, "c-1"); },
             "GET /realms/r/resourcePlans?pageToken=p&limit=6",
             "",
             {correlated}},
            {"getRealmResourcePlanResourcePolicies",
             [&] { RealmsApi::getRealmResourcePlanResourcePolicies(realms, "r", "rp", "", "p", 6, "c-1"); },
             "GET /realms/r/resourcePlans/rp/resourcePolicies?externalId=&pageToken=p&limit=6",
             "",
             {correlated}},
            {"getRealmResourcePlanResourcePolicyPermissions",
             [&] {
                 RealmsApi::getRealmResourcePlanResourcePolicyPermissions(realms, "r", "rp", "rpo", "sub-1", none, 6,
                                                                          "c-1");
             },
             "GET /realms/r/resourcePlans/rp/resourcePolicies/rpo/permissions?externalId=sub-1&limit=6",
             "",
             {correlated}},
            {"getRealmLimits: both identifier headers ahead of the query",
             [&] { RealmsApi::getRealmLimits(realms, "r", "c-1", "q-1", "p", 7, "apps"); },
             "GET /realms/r/limits?pageToken=p&limit=7&type=apps",
             "",
             {correlated, {"X-Request-ID", "q-1"}}},
            {"searchRealmMemberInvites", [&] { RealmsApi::searchRealmMemberInvites(realms, "r", "g", "p", 8, "x"); },
             "GET /realms/r/invites?group=g&pageToken=p&count=8&q=x"},
            {"createRealmMemberInvite", [&] { RealmsApi::createRealmMemberInvite(realms, "r", invite); },
             "POST /realms/r/invites", R"({"emailAddress":"a@b"})"},
            {"getRealmMemberInviteTargets", [&] { RealmsApi::getRealmMemberInviteTargets(realms, "r"); },
             "GET /realms/r/invites/targets"},
            {"sendUpdatedRealmMemberInvite", [&] { RealmsApi::sendUpdatedRealmMemberInvite(realms, "r", "i", invite); },
             "PUT /realms/r/invites/i", R"({"emailAddress":"a@b"})"},
            {"resendRealmMemberInvite: a zero-length POST",
             [&] { RealmsApi::resendRealmMemberInvite(realms, "r", "i"); }, "POST /realms/r/invites/i"},
            {"cancelRealmMemberInvite", [&] { RealmsApi::cancelRealmMemberInvite(realms, "r", "i"); },
             "DELETE /realms/r/invites/i"},
            {"query map: entries in the map's order, sent as given",
             [&] {
                 RealmsApi::getEntityPermissions.withQuery(realms, "r", "m",
                                                           QueryMap{{"serviceId", "s%2F1"}, {"pageToken", "t"}});
             },
             "GET /realms/r/members/m/permissions?pageToken=t&serviceId=s%2F1"},
            {"query map with the correlation header",
             [&] {
                 RealmsApi::getRealmResourcePlanResourcePolicies.withQuery(realms, "r", "rp", "c-1",
                                                                           QueryMap{{"externalId", "e"}});
             },
             "GET /realms/r/resourcePlans/rp/resourcePolicies?externalId=e",
             "",
             {correlated}},
            {"query map of the limits",
             [&] { RealmsApi::getRealmLimits.withQuery(realms, "r", "c-1", "q-1", QueryMap{}); },
             "GET /realms/r/limits",
             "",
             {correlated, {"X-Request-ID", "q-1"}}},
            {"query map of the managed groups",
             [&] {
                 RealmsApi::getEntityManagedGroups.withQuery(realms, "r", "m", QueryMap{{"count", "1"}});
             },
             "GET /realms/r/members/m/managedGroups?count=1"},
        });
}

TEST_F(ProjectManagementApiTest, GroupsAndRolesApis) {
    const apiclient::RestClient groups(client());
    const apiclient::RestClient roles(client());
    model::Group group;
    group.name = "team";
    support::checkWire(
        platform, base,
        {
            {"createGroup with only a name", [&] { GroupsApi::createGroup(groups, group); }, "POST /groups",
             R"({"name":"team"})"},
            {"getGroups with only a count", [&] { GroupsApi::getGroups(groups, none, 100, none); },
             "GET /groups?count=100"},
            {"getGroups without arguments", [&] { GroupsApi::getGroups(groups, none, noNumber, none); }, "GET /groups"},
            {"getGroups, query map",
             [&] {
                 GroupsApi::getGroups.withQuery(groups, QueryMap{{"q", "a%20b"}});
             },
             "GET /groups?q=a%20b"},
            {"getMyGroups", [&] { GroupsApi::getMyGroups(groups, "p", 2); }, "GET /groups/me?pageToken=p&count=2"},
            {"getGroup: a slash in the id stays encoded", [&] { GroupsApi::getGroup(groups, "g/1"); },
             "GET /groups/g%2F1"},
            {"updateGroup is a POST", [&] { GroupsApi::updateGroup(groups, "g", group); }, "POST /groups/g",
             R"({"name":"team"})"},
            {"deleteGroup", [&] { GroupsApi::deleteGroup(groups, "g"); }, "DELETE /groups/g"},
            {"getGroupMembers", [&] { GroupsApi::getGroupMembers(groups, "g", "p", 3, "app"); },
             "GET /groups/g/members?pageToken=p&count=3&entityType=app"},
            {"getGroupMember", [&] { GroupsApi::getGroupMember(groups, "g", app); },
             "GET /groups/g/members/" + appSegment},
            {"addGroupMember: a zero-length POST", [&] { GroupsApi::addGroupMember(groups, "g", "u"); },
             "POST /groups/g/members/u"},
            {"removeGroupMember", [&] { GroupsApi::removeGroupMember(groups, "g", "u"); },
             "DELETE /groups/g/members/u"},
            {"leaveGroup", [&] { GroupsApi::leaveGroup(groups, "g"); }, "DELETE /groups/g/members/me"},
            {"getGroupPermissions", [&] { GroupsApi::getGroupPermissions(groups, "g", "s", "p", 4); },
             "GET /groups/g/permissions?serviceId=s&pageToken=p&limit=4"},
            {"getGroupPolicies",
             [&] { GroupsApi::getGroupPolicies(groups, "g", "p", 4, "c-1"); },
             "GET /groups/g/policies?pageToken=p&limit=4",
             "",
             {correlated}},
            {"getGroupPolicyPermissions, query map",
             [&] {
                 GroupsApi::getGroupPolicyPermissions.withQuery(groups, "g", "po", "c-1", QueryMap{{"limit", "9"}});
             },
             "GET /groups/g/policies/po/permissions?limit=9",
             "",
             {correlated}},
            {"getGroupRoles", [&] { GroupsApi::getGroupRoles(groups, "g", none, 5); }, "GET /groups/g/roles?count=5"},
            {"getRoles", [&] { RolesApi::getRoles(roles, "p", 1, "GroupAdmin", "zri:g"); },
             "GET /roles?pageToken=p&count=1&roleName=GroupAdmin&resource=zri%3Ag"},
            {"getMyRoles, query map", [&] { RolesApi::getMyRoles.withQuery(roles, QueryMap{}); }, "GET /roles/me"},
            {"getRole", [&] { RolesApi::getRole(roles, "ro"); }, "GET /roles/ro"},
            {"getRoleAccessFilter", [&] { RolesApi::getRoleAccessFilter(roles, "ro"); }, "GET /roles/ro/filter"},
            {"getRoleEntities", [&] { RolesApi::getRoleEntities(roles, "ro", "p", 2); },
             "GET /roles/ro/entities?pageToken=p&count=2"},
            {"getRoleEntity", [&] { RolesApi::getRoleEntity(roles, "ro", "e"); }, "GET /roles/ro/entities/e"},
            {"addRoleEntity: a zero-length POST", [&] { RolesApi::addRoleEntity(roles, "ro", "e"); },
             "POST /roles/ro/entities/e"},
            {"deleteRoleEntity", [&] { RolesApi::deleteRoleEntity(roles, "ro", "e"); }, "DELETE /roles/ro/entities/e"},
            {"getRolePermission", [&] { RolesApi::getRolePermission(roles, "ro", "PERM-1"); },
             "GET /roles/ro/permissions/PERM-1"},
            {"getRolePermissions, query map",
             [&] {
                 RolesApi::getRolePermissions.withQuery(roles, "ro", QueryMap{{"count", "3"}});
             },
             "GET /roles/ro/permissions?count=3"},
        });
}

TEST_F(ProjectManagementApiTest, ProjectAccessManagementApi) {
    const apiclient::RestClient projects(client());
    model::AttachedPolicies attached;
    attached.policies = std::vector<model::AttachedPolicy>{{"zri:p1"}, {"zri:p2"}};
    model::ProjectPolicyRequestBody policy;
    policy.name = "n";
    model::ProjectSettings settings;
    const std::string attachedBody = R"({"policies":[{"policy":"zri:p1"},{"policy":"zri:p2"}]})";
    support::checkWire(
        platform, base,
        {
            {"listProjectMembers with only a limit",
             [&] { ProjectAccessManagementApi::listProjectMembers(projects, "pr", {}, "c-1", 500, none); },
             "GET /projects/pr/members?limit=500",
             "",
             {correlated}},
            {"listProjectMembers: identities first, limit before pageToken",
             [&] { ProjectAccessManagementApi::listProjectMembers(projects, "pr", false, "c-1", 5, "p"); },
             "GET /projects/pr/members?onlyIncludeIdentities=false&limit=5&pageToken=p",
             "",
             {correlated}},
            {"getProjectMember",
             [&] { ProjectAccessManagementApi::getProjectMember(projects, "pr", app, "c-1"); },
             "GET /projects/pr/members/" + appSegment,
             "",
             {correlated}},
            {"addProjectMember: a zero-length POST",
             [&] { ProjectAccessManagementApi::addProjectMember(projects, "pr", "m", "c-1"); },
             "POST /projects/pr/members/m",
             "",
             {correlated}},
            {"deleteProjectMember",
             [&] { ProjectAccessManagementApi::deleteProjectMember(projects, "pr", "m", "c-1"); },
             "DELETE /projects/pr/members/m",
             "",
             {correlated}},
            {"leaveProject",
             [&] { ProjectAccessManagementApi::leaveProject(projects, "pr", "c-1"); },
             "DELETE /projects/pr/members/me",
             "",
             {correlated}},
            {"getAllProjectMembersWithAttachedPolicy",
             [&] {
                 ProjectAccessManagementApi::getAllProjectMembersWithAttachedPolicy(projects, "pr", "po", "c-1", 2,
                                                                                    "p");
             },
             "GET /projects/pr/policies/po/members?limit=2&pageToken=p",
             "",
             {correlated}},
            {"getProjectPolicyList",
             [&] { ProjectAccessManagementApi::getProjectPolicyList(projects, "pr", "c-1", "custom", 2, "p"); },
             "GET /projects/pr/policies?projectPolicyType=custom&limit=2&pageToken=p",
             "",
             {correlated}},
            {"createProjectPolicy", [&] { ProjectAccessManagementApi::createProjectPolicy(projects, "pr", policy); },
             "POST /projects/pr/policies", R"({"name":"n"})"},
            {"getProjectPolicy", [&] { ProjectAccessManagementApi::getProjectPolicy(projects, "pr", "po"); },
             "GET /projects/pr/policies/po"},
            {"updateProjectPolicy is a PUT",
             [&] { ProjectAccessManagementApi::updateProjectPolicy(projects, "pr", "po", policy); },
             "PUT /projects/pr/policies/po", R"({"name":"n"})"},
            {"deleteProjectPolicy", [&] { ProjectAccessManagementApi::deleteProjectPolicy(projects, "pr", "po"); },
             "DELETE /projects/pr/policies/po"},
            {"getAttachedProjectPoliciesForProject",
             [&] { ProjectAccessManagementApi::getAttachedProjectPoliciesForProject(projects, "pr", "c-1", 3, "p"); },
             "GET /projects/pr/attachedPolicies?limit=3&pageToken=p",
             "",
             {correlated}},
            {"setAttachedProjectPoliciesToProject: a POST to the collection",
             [&] { ProjectAccessManagementApi::setAttachedProjectPoliciesToProject(projects, "pr", attached); },
             "POST /projects/pr/attachedPolicies", attachedBody},
            {"getAttachedProjectPolicyForProject",
             [&] { ProjectAccessManagementApi::getAttachedProjectPolicyForProject(projects, "pr", "po"); },
             "GET /projects/pr/attachedPolicies/po"},
            {"attachProjectPolicyToProject: a zero-length POST",
             [&] { ProjectAccessManagementApi::attachProjectPolicyToProject(projects, "pr", "po"); },
             "POST /projects/pr/attachedPolicies/po"},
            {"detachProjectPolicyFromProject",
             [&] { ProjectAccessManagementApi::detachProjectPolicyFromProject(projects, "pr", "po"); },
             "DELETE /projects/pr/attachedPolicies/po"},
            {"getAttachedProjectPoliciesForMember",
             [&] {
                 ProjectAccessManagementApi::getAttachedProjectPoliciesForMember(projects, "pr", "m", "c-1", noNumber,
                                                                                 "p");
             },
             "GET /projects/pr/members/m/policies?pageToken=p",
             "",
             {correlated}},
            {"setAttachedProjectPoliciesToMember",
             [&] { ProjectAccessManagementApi::setAttachedProjectPoliciesToMember(projects, "pr", "m", attached); },
             "POST /projects/pr/members/m/policies", attachedBody},
            {"getAttachedProjectPolicyForMember",
             [&] { ProjectAccessManagementApi::getAttachedProjectPolicyForMember(projects, "pr", "m", "po"); },
             "GET /projects/pr/members/m/policies/po"},
            {"attachProjectPolicyToMember: a zero-length POST",
             [&] { ProjectAccessManagementApi::attachProjectPolicyToMember(projects, "pr", "m", "po"); },
             "POST /projects/pr/members/m/policies/po"},
            {"detachProjectPolicyFromMember",
             [&] { ProjectAccessManagementApi::detachProjectPolicyFromMember(projects, "pr", "m", "po"); },
             "DELETE /projects/pr/members/m/policies/po"},
            {"getEffectiveProjectPermissionsForMember: pageToken before limit",
             [&] {
                 ProjectAccessManagementApi::getEffectiveProjectPermissionsForMember(projects, "pr", "m", "s", "zri:r",
                                                                                     "catalog", "p", 9);
             },
             "GET /projects/pr/members/m/permissions?serviceId=s&resource=zri%3Ar&resourceType=catalog&pageToken=p&"
             "limit=9"},
            {"getProjectLinkablePermissions",
             [&] {
                 ProjectAccessManagementApi::getProjectLinkablePermissions(projects, "pr", "m", "catalog", "s", none,
                                                                           "p", 9);
             },
             "GET /projects/pr/members/m/linkable/permissions?resourceType=catalog&serviceId=s&pageToken=p&limit=9"},
            {"getProjectLinkablePermissions, query map",
             [&] {
                 ProjectAccessManagementApi::getProjectLinkablePermissions.withQuery(projects, "pr", "m",
                                                                                     QueryMap{{"pageToken", "t"}});
             },
             "GET /projects/pr/members/m/linkable/permissions?pageToken=t"},
            {"getProjectSettings", [&] { ProjectAccessManagementApi::getProjectSettings(projects, "pr"); },
             "GET /projects/pr/settings"},
            {"updateProjectSettings is a PATCH",
             [&] { ProjectAccessManagementApi::updateProjectSettings(projects, "pr", settings); },
             "PATCH /projects/pr/settings", R"({"scopeAccess":"thisProjectOnly"})"},
            {"listProjectMembers, query map",
             [&] { ProjectAccessManagementApi::listProjectMembers.withQuery(projects, "pr", "c-1", QueryMap{}); },
             "GET /projects/pr/members",
             "",
             {correlated}},
        });
}

TEST_F(ProjectManagementApiTest, AccessFiltersServicesAndTrusts) {
    const apiclient::RestClient filters(client());
    const apiclient::RestClient services(client());
    const apiclient::RestClient trusts(client());
    model::CrossRealmTrustRequest request;
    const std::string project = "zri:ostrel::org:project/p-1";
    const std::string projectSegment = "zri%3Aostrel%3A%3Aorg%3Aproject%2Fp-1";
    support::checkWire(
        platform, base,
        {
            {"getAccessFilters", [&] { AccessFiltersApi::getAccessFilters(filters, "p", 10); },
             "GET /filters?pageToken=p&limit=10"},
            {"getAccessFilters with an empty map",
             [&] {
                 AccessFiltersApi::getAccessFilters.withQuery(filters, AccessFiltersApi::GetAccessFiltersQueryParams{});
             },
             "GET /filters"},
            {"getAccessFilter: one segment", [&] { AccessFiltersApi::getAccessFilter(filters, "zri:ostrel::f/one"); },
             "GET /filters/zri%3Aostrel%3A%3Af%2Fone"},
            {"getServiceInfo by alias, encoded once",
             [&] {
                 ServicesApi::getServiceInfo.withQuery(
                     services, "c-1", ServicesApi::GetServiceInfoQueryParams().serviceIdAlias("data store"));
             },
             "GET /services?serviceIdAlias=data%20store",
             "",
             {correlated}},
            {"getServiceInfo, explicit",
             [&] { ServicesApi::getServiceInfo(services, "a", "p", 1, "c-1"); },
             "GET /services?serviceIdAlias=a&pageToken=p&limit=1",
             "",
             {correlated}},
            {"getResourceTypes with an empty map",
             [&] {
                 ServicesApi::getResourceTypes.withQuery(services, "c-1", ServicesApi::GetResourceTypesQueryParams{});
             },
             "GET /services/resourceTypes",
             "",
             {correlated}},
            {"getResourceTypes, explicit",
             [&] { ServicesApi::getResourceTypes(services, none, 50, "c-1"); },
             "GET /services/resourceTypes?limit=50",
             "",
             {correlated}},
            {"getServiceInfoById: one segment",
             [&] { ServicesApi::getServiceInfoById(services, "SERVICE/1", "c-1"); },
             "GET /services/SERVICE%2F1",
             "",
             {correlated}},
            {"createCrossRealmTrust",
             [&] { CrossRealmTrustsApi::createCrossRealmTrust(trusts, "zri:r1", project, "c-1", request); },
             "POST /crossRealmTrusts/sources/zri%3Ar1/targets/" + projectSegment,
             "{}",
             {correlated}},
            {"getCrossRealmTrust",
             [&] { CrossRealmTrustsApi::getCrossRealmTrust(trusts, project, "zri:r2", "c-1"); },
             "GET /crossRealmTrusts/sources/" + projectSegment + "/targets/zri%3Ar2",
             "",
             {correlated}},
            {"deleteCrossRealmTrust",
             [&] { CrossRealmTrustsApi::deleteCrossRealmTrust(trusts, "a", "b", "c-1"); },
             "DELETE /crossRealmTrusts/sources/a/targets/b",
             "",
             {correlated}},
            {"getCrossRealmTrusts with a target realm and a limit",
             [&] { CrossRealmTrustsApi::getCrossRealmTrusts(trusts, none, "zri:r2", none, none, none, 100, "c-1"); },
             "GET /crossRealmTrusts?targetRealm=zri%3Ar2&limit=100",
             "",
             {correlated}},
            {"getCrossRealmTrusts, query map",
             [&] {
                 CrossRealmTrustsApi::getCrossRealmTrusts.withQuery(trusts, "c-1", QueryMap{{"sourceRealm", "s"}});
             },
             "GET /crossRealmTrusts?sourceRealm=s",
             "",
             {correlated}},
        });
}

TEST_F(ProjectManagementApiTest, CorrelationIdentifiersAreTheCallersAndAnAbsentOneIsNotSent) {
    const apiclient::RestClient services(client());
    ServicesApi::getServiceInfoById(services, "s", "c-1");
    ServicesApi::getServiceInfoById(services, "s", "c-2");
    ServicesApi::getServiceInfoById(services, "s", none);
    const auto requests = platform.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("X-Correlation-ID"), "c-1");
    EXPECT_EQ(requests[1].header("X-Correlation-ID"), "c-2");
    EXPECT_EQ(requests[2].header("X-Correlation-ID"), std::nullopt);
}

TEST_F(ProjectManagementApiTest, PathValuesNeverBecomeDotSegments) {
    const apiclient::RestClient realms(client());
    const apiclient::RestClient projects(client());
    support::checkWire(platform, base,
                       {
                           {"a realm of two dots", [&] { RealmsApi::getRealmMember(realms, "..", "."); },
                            "GET /realms/%2E%2E/members/%2E"},
                           {"a member that climbs",
                            [&] { ProjectAccessManagementApi::getProjectMember(projects, "p", "../../x", "c-1"); },
                            "GET /projects/p/members/..%2F..%2Fx",
                            "",
                            {correlated}},
                       });
}

TEST_F(ProjectManagementApiTest, AnswersReadIntoTheirRecords) {
    platform.on("GET", base + "/realms/r/members/m/managedGroups",
                support::Reply::json(R"({"total":1,"count":1,"data":[{"id":"g","name":"n","extra":true}]})"));
    platform.on("GET", base + "/projects/p/members/m/permissions",
                support::Reply::json(R"({"limit":5,"items":[{"action":"read","effect":"Allow"}]})"));
    const apiclient::RestClient realms(client());
    const apiclient::RestClient projects(client());
    const auto groups = RealmsApi::getEntityManagedGroups(realms, "r", "m", noNumber, none);
    ASSERT_TRUE(groups && groups->data);
    EXPECT_EQ(groups->data->at(0).name, "n");
    EXPECT_EQ(groups->pageToken, std::nullopt);
    const auto permissions =
        ProjectAccessManagementApi::getEffectiveProjectPermissionsForMember.withQuery(projects, "p", "m", QueryMap{});
    ASSERT_TRUE(permissions);
    EXPECT_EQ(permissions->items->at(0).action, "read");
    EXPECT_EQ(permissions->items->at(0).effect, std::nullopt);
}

}  // namespace
