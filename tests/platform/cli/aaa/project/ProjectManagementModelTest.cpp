#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ClientRealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/CrossRealmTrustRecords.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/LinkableResourceRecords.h"
#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RealmRecords.h"

namespace {

using support::ordered;
using support::readBack;

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::project::management::model;

template <class F>
std::string failureOf(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no failure";
}

TEST(ProjectManagementModelTest, WrittenByTheNamespacesInclusionRule) {
    support::checkCases({
        {"required fields that hold nothing are left out",
         [] { return ordered(Group{}) + ordered(CompactRealmInfo{}) + ordered(PageWithToken{}); }, "{}{}{}"},
        {"a group to create with only a name",
         [] {
             return ordered(Group{{{}, {}, "team", {}, {}}});
         },
         R"({"name":"team"})"},
        {"an identifier without a filter, and with one",
         [] { return ordered(AccessFilterIdentifier{}) + ordered(AccessFilterIdentifier{"zri:f"}); },
         R"({}{"zri":"zri:f"})"},
        {"two attached policies, and none",
         [] {
             AttachedPolicies two;
             two.policies = std::vector<AttachedPolicy>{{"zri:a"}, {"zri:b"}};
             return ordered(two) + ordered(AttachedPolicies{});
         },
         R"({"policies":[{"policy":"zri:a"},{"policy":"zri:b"}]}{})"},
        {"a trust request without and with a value",
         [] { return ordered(CrossRealmTrustRequest{}) + ordered(CrossRealmTrustRequest{false}); },
         R"({}{"requiresLinkableResourceWithTargetProject":false})"},
        {"a new trust starts at false", [] { return ordered(CrossRealmTrust{}); },
         R"({"requiresLinkableResourceWithTargetProject":false})"},
        {"a linkable resource of a realm: allowed actions written as an empty array",
         [] {
             LinkableResource linkable;
             linkable.resource = "zri:c";
             linkable.realmZri = "zri:realm";
             return ordered(linkable);
         },
         R"({"resource":"zri:c","realmZri":"zri:realm","allowedActions":[]})"},
        {"an empty patch", [] { return ordered(PatchProject{}); }, "{}"},
        {"an invitation to send",
         [] {
             return ordered(RealmAuthorizationInvite{{{"a@b", {}, {}}, {}, {}}});
         },
         R"({"emailAddress":"a@b"})"},
    });
}

TEST(ProjectManagementModelTest, AnswersReadLenientlyAndWriteBack) {
    support::checkCases({
        {"a filter without statements holds none; a page without items holds an empty list",
         [] {
             return readBack<AccessFilter>(R"({"zri":"z"})") + readBack<AccessFilterPageWithToken>(R"({"total":0})");
         },
         R"({"zri":"z"}{"total":0,"items":[]})"},
        {"a statement category in other letter case reads as absent",
         [] {
             return readBack<AccessFilter>(
                 R"({"statements":[{"permissions":"Scoped","actionAccessLevel":"internal","scope":"*","evaluate":false,"priority":7}]})");
         },
         R"({"statements":[{"actionAccessLevel":"internal","scope":"*","evaluate":false,"priority":7}]})"},
        {"pages without items hold empty lists; with null items none",
         [] {
             return readBack<AttachedUnscopedPolicyPageWithToken>(R"({"limit":5})") +
                    readBack<AttachedResourcePolicyPageWithToken>(R"({"limit":5,"items":null})") +
                    readBack<CrossRealmTrustListWithPageToken>(R"({"items":null})") +
                    readBack<PermissionPageWithTokenNoTotal>("{}");
         },
         R"({"limit":5,"items":[]}{"limit":5}{}{"items":[]})"},
        {"a plan without external ids holds none",
         [] { return readBack<AttachedUnscopedPlanPageWithToken>(R"({"items":[{"zri":"p"}]})"); },
         R"({"items":[{"zri":"p"}]})"},
        {"subresources keyed by resource policy, in array order; expiry with its offset",
         [] {
             return readBack<AttachedResourcePlan>(
                 R"({"zri":"rp","externalId":"","subresources":{"zri:pol":["b","a"]},"expiresAt":"2030-01-02T03:04:05+01:00"})");
         },
         R"({"zri":"rp","externalId":"","subresources":{"zri:pol":["b","a"]},"expiresAt":"2030-01-02T03:04:05+01:00"})"},
        {"an effect: exact text only",
         [] {
             return readBack<PermissionPageWithToken>(
                 R"({"items":[{"id":"PERM-1","effect":"Allow"},{"effect":"allow","x":[]}],"extra":{}})");
         },
         R"({"items":[{"id":"PERM-1"},{"effect":"allow"}]})"},
        {"a trust read without the flag holds false; a null flag is absent",
         [] {
             return readBack<CrossRealmTrust>(R"({"sourceRealm":"s","targetRealm":"t"})") +
                    readBack<CrossRealmTrust>(R"({"requiresLinkableResourceWithTargetProject":null})");
         },
         R"({"sourceRealm":"s","targetRealm":"t","requiresLinkableResourceWithTargetProject":false}{})"},
        {"cross-realm grants keep an entity kind of any text",
         [] {
             return readBack<EntityGrantsCrossRealm>(
                 R"({"total":1,"data":[{"entityId":{"id":"x","type":"device"},"permissions":[{"action":"read"}]}]})");
         },
         R"({"total":1,"data":[{"entityId":{"id":"x","type":"device"},"permissions":[{"action":"read"}]}]})"},
        {"a group member invitation with its details as given",
         [] {
             return readBack<GroupMemberPageWToken>(
                 R"({"data":[{"memberZri":"m","entityType":"invite","info":{"inviteId":"i","n":[1,2]}},{"entityType":"car"}]})");
         },
         R"({"data":[{"memberZri":"m","entityType":"invite","info":{"inviteId":"i","n":[1,2]}},{}]})"},
        {"a first-shape page without total has none",
         [] { return readBack<PermissionPageWToken>(R"({"count":0,"data":[]})"); }, R"({"count":0,"data":[]})"},
        {"invitation times beyond 32 bits",
         [] {
             return readBack<InvitePageWToken>(
                 R"({"data":[{"createdTime":4102444800000,"updatedTime":4102444800001,"roles":[{"zri":"z","name":"n"}]}]})");
         },
         R"({"data":[{"roles":[{"zri":"z","name":"n"}],"createdTime":4102444800000,"updatedTime":4102444800001}]})"},
        {"a link option keeps the empty external id",
         [] { return readBack<LinkOption>(R"({"externalId":""})") + readBack<LinkOption>("{}"); },
         R"({"externalId":""}{})"},
        {"a linkable resource page without items",
         [] { return readBack<LinkableResourceList>(R"({"limit":1,"total":0})"); },
         R"({"limit":1,"total":0,"items":[]})"},
        {"realm limits and targets as the service gives them",
         [] {
             return readBack<RealmLimitPageWithToken>(R"({"items":[{"type":"apps","max":5}]})") +
                    readBack<InviteTargets>(R"({"targets":["groups"]})");
         },
         R"({"items":[{"type":"apps","max":5}]}{"targets":["groups"]})"},
        {"an app status",
         [] { return readBack<aaa::project::management::model::AppInfo>(R"({"status":"quota_exceeded"})"); },
         R"({"status":"quota_exceeded"})"},
    });
    EXPECT_EQ(failureOf([] { records::fromValue<AccessFilterStatement::PermissionsEnum>("Scoped"); }),
              "Unexpected value 'Scoped'");
    EXPECT_EQ(records::fromValue<ActivePermission::EffectEnum>("allow"), ActivePermission::EffectEnum::ALLOW);
    EXPECT_EQ(records::fromValue<CompactRealmInfo::RealmTypeEnum>("qev"), CompactRealmInfo::RealmTypeEnum::QEV);
    const auto plan = base::json::readRecord<AttachedResourcePlan>(R"({"subresources":{"zri:pol":["b","a"]}})");
    EXPECT_EQ(plan.subresources->at("zri:pol"), (std::vector<std::string>{"b", "a"}));
}

TEST(ProjectManagementModelTest, BasePagesEqualityAndTextForms) {
    const PageWToken base;
    const app::RealmMemberPageWToken members;
    const aaa::project::management::model::RoleEntityPageWToken entities;
    const aaa::project::management::model::ProjectMemberListWithPageToken projectMembers;
    EXPECT_FALSE(base == members);
    EXPECT_FALSE(members == base);
    EXPECT_FALSE(base == entities);
    EXPECT_FALSE(PageWithToken{} == projectMembers);
    EXPECT_TRUE(base == PageWToken{});
    EXPECT_TRUE(members == app::RealmMemberPageWToken{});

    EXPECT_EQ(records::text(PageWToken{}),
              "class PageWToken {\n    total: null\n    pageToken: null\n    count: null\n}");
    EXPECT_EQ(records::text(PageWithToken{}),
              "class PageWithToken {\n    limit: null\n    pageToken: null\n    total: null\n}");
    EXPECT_EQ(records::text(entities),
              "class RoleEntityPageWToken {\n    class PageWToken {\n        total: null\n        pageToken: null\n"
              "        count: null\n    }\n    data: null\n}");

    aaa::project::management::model::RoleEntityPageWToken other;
    other.data = std::vector<aaa::project::management::model::RoleEntity>{};
    EXPECT_NE(records::hashCode(entities), records::hashCode(other));
    EXPECT_NE(entities, other);
}

TEST(ProjectManagementModelTest, RecordEqualityAndHash) {
    AccessFilterStatement one;
    one.description = "d";
    one.permissions = AccessFilterStatement::PermissionsEnum::LINKABLE;
    one.actions = std::vector<std::string>{"read"};
    one.priority = 3;
    AccessFilterStatement same = one;
    EXPECT_EQ(one, same);
    EXPECT_EQ(records::hashCode(one), records::hashCode(same));
    same.evaluate = true;
    EXPECT_NE(one, same);

    LinkedOption active;
    active.active = true;
    LinkedOption inactive;
    inactive.active = false;
    EXPECT_NE(active, inactive);
    EXPECT_NE(records::hashCode(active), records::hashCode(inactive));

    PermissionPageWithToken page;
    page.items->push_back(ActivePermission{});
    EXPECT_EQ(records::text(page),
              "class PermissionPageWithToken {\n    limit: null\n    pageToken: null\n    total: null\n"
              "    items: [class ActivePermission {\n        id: null\n        action: null\n        effect: null\n"
              "        serviceId: null\n        resource: null\n    }]\n}");
}

}  // namespace
