/*
 * Checks the project, policy, role, member and resource records by comparing exact JSON texts,
 * text forms, hash numbers and exception messages. Most cases go through support::checkCases as a
 * title, a callable and the expected string, so numbers and failures are turned into text first.
 * JSON cases either read an answer and write it back, or build a record and write it, and the
 * fixed key order makes both comparable. Two record layers appear: the management model, also
 * reachable as cmd, and the client layer under client, whose RealmMember is a different type with
 * its own rules. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/project/management/model/ClientRealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace {

using support::ordered;
using support::readBack;

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::project::management::model;
namespace cmd = ostrel::platform::cli::aaa::project::management::model;
namespace client = ostrel::platform::cli::aaa::project::management::model::app;

// Turns a refused conversion into its message so that it can serve as a case result. Only
// std::invalid_argument is caught; another exception leaves the function and is not mistaken for
// the expected refusal.
template <class F>
std::string failureOf(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    // Reached only when the callable returned normally. The text matches none of the expected
    // messages, so a value that is wrongly accepted fails its case.
    return "no failure";
}

// Reading and writing back shows what a record keeps of an answer. Unknown keys and unknown
// enumeration texts are dropped, the other fields stay, and keys come out in declared order.
TEST(ProjectManagementRecordsTest, AnswersReadAndWriteBack) {
    // Pages differ in how their list starts. Where it starts empty, a missing key gives "items":[]
    // and an explicit null removes the key, as with ProjectPolicyListResponse. Pages that carry
    // data, such as RealmMemberPageWToken, start without a list, so a missing key stays missing.
    // ProjectSettings follows the same pattern with a value: {} gives thisProjectOnly, but null or
    // an unknown text gives an absent scopeAccess and not the start value.
    support::checkCases({
        {"policy page of only a limit: empty items",
         [] { return readBack<ProjectPolicyListResponse>(R"({"limit":10})"); }, R"({"limit":10,"items":[]})"},
        {"policy page with null items: no items",
         [] { return readBack<ProjectPolicyListResponse>(R"({"limit":10,"items":null})"); }, R"({"limit":10})"},
        {"policy type in other letter case reads as absent, the rest is kept",
         [] { return readBack<ProjectPolicyResponse>(R"({"id":"p","type":"Custom","extra":{"a":1}})"); },
         R"({"id":"p"})"},
        {"policy type of the platform",
         [] { return readBack<ProjectPolicyResponse>(R"({"type":"ostrel-platform","permissions":[{}]})"); },
         R"({"type":"ostrel-platform","permissions":[{}]})"},
        {"permission effect deny",
         [] {
             // total stands before limit in the input and after it in the output. The effect is
             // matched in lower case, and the expiry date must return unchanged.
             return readBack<PermissionWithSubresourcesPageWithToken>(
                 R"({"total":1,"limit":5,"items":[{"id":"PERM-1","effect":"deny","expiresAt":"2030-01-02T03:04:05Z"}]})");
         },
         R"({"limit":5,"total":1,"items":[{"id":"PERM-1","effect":"deny","expiresAt":"2030-01-02T03:04:05Z"}]})"},
        {"settings from an empty object", [] { return readBack<ProjectSettings>("{}"); },
         R"({"scopeAccess":"thisProjectOnly"})"},
        {"settings with a null scope access", [] { return readBack<ProjectSettings>(R"({"scopeAccess":null})"); },
         "{}"},
        {"settings whose scope access differs in letter case only",
         [] { return readBack<ProjectSettings>(R"({"scopeAccess":"ThisProjectOnly"})"); }, "{}"},
        {"settings with an empty default policy list",
         [] {
             // An empty list is a value of its own and is written as [], so it stays distinct from
             // a list that was never sent.
             return readBack<ProjectSettings>(
                 R"({"scopeAccess":"thisProjectOrNoProject","defaultNewMemberProjectPolicies":[]})");
         },
         R"({"scopeAccess":"thisProjectOrNoProject","defaultNewMemberProjectPolicies":[]})"},
        {"project page without items", [] { return readBack<ProjectListWithPageToken>(R"({"limit":1,"total":0})"); },
         R"({"limit":1,"total":0,"items":[]})"},
        {"realm member page without data", [] { return readBack<RealmMemberPageWToken>(R"({"total":0})"); },
         R"({"total":0})"},
        {"realm member of an unknown kind and status; app keys of a user kept; 64-bit time",
         [] {
             // Both unknown texts vanish, "robot" at the top and "paused" inside info, without
             // failing the read. clientId is kept although the kind is unknown, so the kind does
             // not decide which fields of info are read. The time 4102444800000 needs more than 32
             // bits, and realmInfo moves to the front because of the declared order.
             return readBack<RealmMember>(
                 R"({"entityType":"robot","info":{"clientId":"c","status":"paused","createdTime":4102444800000,"realmInfo":{"realmType":"auto","allowedLogins":[{"method":"saml","url":"u"}]}}})");
         },
         R"({"info":{"realmInfo":{"realmType":"auto","allowedLogins":[{"method":"saml","url":"u"}]},"createdTime":4102444800000,"clientId":"c"}})"},
        {"realm member status quota_exceeded",
         [] { return readBack<RealmMember>(R"({"entityType":"car","info":{"status":"quota_exceeded"}})"); },
         R"({"entityType":"car","info":{"status":"quota_exceeded"}})"},
        {"resource types without items",
         [] { return readBack<ResourceTypesWithPageToken>(R"({"limit":1,"total":0})"); },
         R"({"limit":1,"total":0,"items":[]})"},
        {"resource types with null items",
         [] { return readBack<ResourceTypesWithPageToken>(R"({"limit":1,"total":0,"items":null})"); },
         R"({"limit":1,"total":0})"},
        {"relation in capitals and an unknown inactive reason read as absent",
         [] {
             // The two reasons differ by a single letter e: "resourceHomeNotReferencable" is the
             // text that matches, and the other one becomes null in its place. An empty externalId
             // is still a value and is written.
             return readBack<ResourceInProjectResponse>(
                 R"({"relation":"HOME","inactiveReason":["resourceHomeNotReferencable","resourceHomeNotReferenceable"],"linkedOptions":[{"externalId":"","active":true}]})");
         },
         R"({"inactiveReason":["resourceHomeNotReferencable",null],"linkedOptions":[{"externalId":"","active":true}]})"},
        {"an absent reason written back as null reads as absent again",
         [] {
             // This is the second round of the case before it: a null that stood for an unknown
             // reason is read again without changing the list. A null among the items behaves
             // differently, since it turns into a record with nothing set and is written as {}.
             return readBack<ResourceInProjectListWithPageToken>(
                 R"({"items":[{"inactiveReason":[null,"resourceLinkInactive"]},null]})");
         },
         R"({"items":[{"inactiveReason":[null,"resourceLinkInactive"]},{}]})"},
        {"realm resources: home relation and link options",
         [] {
             return readBack<ResourceListDetailedWithPageToken>(
                 R"({"items":[{"zri":"z","relation":"home","linkOptions":[{"subresources":["s"]}]}]})");
         },
         R"({"items":[{"zri":"z","relation":"home","linkOptions":[{"subresources":["s"]}]}]})"},
        {"role page by count without data", [] { return readBack<RolePageWToken>(R"({"total":3,"count":0})"); },
         R"({"total":3,"count":0})"},
        {"role page by limit without items", [] { return readBack<RolePageWithToken>(R"({"limit":5,"total":0})"); },
         R"({"limit":5,"total":0,"items":[]})"},
        {"client-layer member: car kind absent, roles in the member's own list, user keys dropped",
         [] {
             // The inner record has two fields called roles, one from its AppInfo base and one of
             // its own that hides it. JSON has a single roles key, and it must fill only the
             // record's own field. The key email has no field here and is dropped, and "car" is
             // not a kind this layer has, so entityType is absent.
             const auto member = base::json::readRecord<client::RealmMember>(
                 R"({"entityType":"car","memberZri":"m","info":{"roles":["r"],"clientId":"c","email":"e"}})");
             // The qualified name reaches the hidden base field; without AppInfo:: this would test
             // the record's own list, which is set.
             EXPECT_FALSE(member.info->AppInfo::roles);
             // The size is appended so that the case also proves where the list ended up: one role
             // gives the trailing " 1".
             return ordered(member) + " " + std::to_string(member.info->roles->size());
         },
         R"({"memberZri":"m","info":{"clientId":"c","roles":["r"]}} 1)"},
        {"client-layer page without data", [] { return readBack<client::RealmMemberPageWToken>(R"({"count":0})"); },
         R"({"count":0})"},
        {"project members without a total (identities only)",
         [] {
             // info is kept as generic JSON, so an object with a mixed list and a plain string
             // both pass through unchanged. Only the typed identityType next to it is filtered,
             // which removes "robot".
             return readBack<cmd::ProjectMemberListWithPageToken>(
                 R"({"limit":2,"items":[{"identityType":"group","info":{"a":[1,"x"]}},{"identityType":"robot","info":"text"}]})");
         },
         R"({"limit":2,"items":[{"identityType":"group","info":{"a":[1,"x"]}},{"info":"text"}]})"},
        {"role entities: a group is no role entity",
         [] { return readBack<cmd::RoleEntityPageWToken>(R"({"data":[{"entityType":"group","entityZri":"e"}]})"); },
         R"({"data":[{"entityZri":"e"}]})"},
        {"projects of a resource: base keys first",
         [] {
             // The input mixes the keys on purpose. Output starts with the base part, id and name,
             // and then the fields of the derived record, relation and allowedActions.
             return readBack<cmd::ResourceProjectListWithPageToken>(
                 R"({"items":[{"allowedActions":["a"],"relation":"reference","name":"n","id":"i"}],"total":1})");
         },
         R"({"total":1,"items":[{"id":"i","name":"n","relation":"reference","allowedActions":["a"]}]})"},
    });
}

// These records leave out whatever is unset, even a name, so a request never carries a null the
// caller did not ask for. Start values are the exception: they are written although nobody set
// them, as with scopeAccess in new settings.
TEST(ProjectManagementRecordsTest, RequestsWriteOnlyWhatIsSet) {
    support::checkCases({
        {"policy request without a description",
         [] {
             // description is simply never assigned. The first member of the permission is absent
             // too, so the nested object shows the same rule one level down.
             ProjectPolicyRequestBody body;
             body.id = "p";
             body.name = "n";
             body.permissions = {
                 ProjectPolicyRequestBodyPermissions{std::nullopt, "catalog", std::vector<std::string>{"read"}}};
             return ordered(body);
         },
         R"({"id":"p","name":"n","permissions":[{"resourceType":"catalog","allowedActions":["read"]}]})"},
        {"policy request with all four",
         [] {
             // The list is present but empty and appears as "permissions":[]; in the next case the
             // same member is absent and has no key.
             return ordered(
                 ProjectPolicyRequestBody{"p", "n", "d", std::vector<ProjectPolicyRequestBodyPermissions>{}});
         },
         R"({"id":"p","name":"n","description":"d","permissions":[]})"},
        {"policy request without a name: no key, no null",
         [] {
             // Every member but the first is absent, and the name is dropped like the others and
             // not written as null.
             return ordered(ProjectPolicyRequestBody{"p", std::nullopt, std::nullopt, std::nullopt});
         },
         R"({"id":"p"})"},
        {"new project settings", [] { return ordered(ProjectSettings{}); }, R"({"scopeAccess":"thisProjectOnly"})"},
        {"project request without a description",
         [] {
             return ordered(ProjectRequest{"i", "n", std::nullopt});
         },
         R"({"id":"i","name":"n"})"},
        {"new resource types page", [] { return ordered(ResourceTypesWithPageToken{}); }, R"({"items":[]})"},
        {"relation list of one resource",
         [] {
             // A new relation list has no items at all and is written as {}, so the list has to be
             // assigned here before there is anything to send.
             ResourceRelationList list;
             list.items = {ResourceRelationRequest{"zri:r", std::nullopt, std::nullopt, std::nullopt}};
             return ordered(list);
         },
         R"({"items":[{"resource":"zri:r"}]})"},
        {"new relation list", [] { return ordered(ResourceRelationList{}); }, "{}"},
        {"new role page by count", [] { return ordered(RolePageWToken{}); }, "{}"},
        {"resource project response",
         [] {
             // id and description come from the base part and relation from the derived one. The
             // constant HOME is written as the text home, and the unset name leaves no gap or null
             // between its neighbours.
             cmd::ResourceProjectResponse project;
             project.id = "i";
             project.description = "d";
             project.relation = ResourceRelation::HOME;
             return ordered(project);
         },
         R"({"id":"i","description":"d","relation":"home"})"},
        {"the record writer gives the same keys",
         [] { return base::json::writeRecord(ProjectListWithPageToken{}, false); }, R"({"items":[]})"},
    });
}

// Text forms list every field, with null for absent ones, while hashes follow the rule of 31:
// start at 1, then multiply by 31 and add each field's hash. Both depend on the number and order
// of the fields, so adding one to a record changes the expected values here.
TEST(ProjectManagementRecordsTest, TextFormsAndHashCodes) {
    using records::hashCode;
    using records::text;
    // An empty list hashes to 1 and an absent one to 0, which explains the neighbouring numbers.
    // Three fields ending in an empty list give 31^3 + 1 = 29792 and four give 31^4 + 1 = 923522,
    // while four absent fields give 923521. In text forms, a base class with its own block is
    // printed first, one level deeper, as PageWToken is in RoleEntityPageWToken.
    support::checkCases({
        {"new policy page", [] { return text(ProjectPolicyListResponse{}); },
         "class ProjectPolicyListResponse {\n    limit: null\n    pageToken: null\n    items: []\n}"},
        {"new role reference", [] { return text(RoleShort{}); }, "class RoleShort {\n    zri: null\n    name: null\n}"},
        {"new resource types page", [] { return text(ResourceTypesWithPageToken{}); },
         "class ResourceTypesWithPageToken {\n    limit: null\n    pageToken: null\n    total: null\n    items: []\n}"},
        {"realm member page read without data",
         [] { return text(base::json::readRecord<RealmMemberPageWToken>(R"({"total":0})")); },
         "class RealmMemberPageWToken {\n    total: 0\n    pageToken: null\n    count: null\n    data: null\n}"},
        {"new role entity page: the base block first", [] { return text(cmd::RoleEntityPageWToken{}); },
         "class RoleEntityPageWToken {\n    class PageWToken {\n        total: null\n        pageToken: null\n"
         "        count: null\n    }\n    data: null\n}"},
        {"client-layer member details: the app block with its own absent roles, then the roles",
         [] {
             // name goes to the app part, and roles to the member's own field that hides the one
             // of the base. The text must therefore show roles twice: null inside the base block
             // and the list after it.
             client::RealmMemberInfo info;
             info.name = "app";
             info.roles = std::vector<std::string>{"a", "b"};
             const std::string all = text(info);
             // The base line is indented by eight spaces, and the search matches from the fifth
             // one, so the expected text begins with four. If the line were missing, find would
             // return npos and substr would throw, which fails the test as well.
             return all.substr(all.find("    roles: null"));
         },
         "    roles: null\n    }\n    roles: [a, b]\n}"},
        {"member details as a generic map",
         [] {
             // The field accepts parsed JSON of any shape. Its text form is key=value without
             // quotes, so the text x and the number 2 look alike apart from their characters.
             cmd::ProjectMember member;
             member.info = base::json::parseJson(R"({"id":"u","roles":["x",2],"enabled":true})");
             const std::string all = text(member);
             // Cutting at the field name leaves out the fields before it and its indentation; the
             // closing brace shows that info is the last field.
             return all.substr(all.find("info: "));
         },
         "info: {id=u, roles=[x, 2], enabled=true}\n}"},
        {"a line feed in a value",
         [] {
             // The line after the feed gets the indentation of the block, so "a\nb" is printed as
             // a, then four spaces and b. A value with line breaks thus stays visibly inside its
             // record.
             return text(Role{"a\nb", std::nullopt, std::nullopt, std::nullopt});
         },
         "class Role {\n    id: a\n    b\n    zri: null\n    name: null\n    resource: null\n}"},
        {"hash of a new policy page", [] { return std::to_string(hashCode(ProjectPolicyListResponse{})); }, "29792"},
        {"hash of a new permission page",
         [] { return std::to_string(hashCode(PermissionWithSubresourcesPageWithToken{})); }, "923522"},
        {"hash of a new project page", [] { return std::to_string(hashCode(ProjectListWithPageToken{})); }, "923522"},
        {"hash of a new role page by limit", [] { return std::to_string(hashCode(RolePageWithToken{})); }, "923522"},
        {"hash of a new role page by count", [] { return std::to_string(hashCode(RolePageWToken{})); }, "923521"},
        {"hash of a resource types page with its list absent",
         [] {
             // A new page would hash to 923522 because its list starts empty. Resetting the list
             // takes that 1 away and leaves 31^4 = 923521.
             ResourceTypesWithPageToken page;
             page.items.reset();
             return std::to_string(hashCode(page));
         },
         "923521"},
        {"hash of a new client-layer member", [] { return std::to_string(hashCode(client::RealmMember{})); }, "29791"},
        {"hash of a new client-layer member page",
         [] { return std::to_string(hashCode(client::RealmMemberPageWToken{})); }, "30752"},
        {"hash of two absent and a text",
         [] {
             // Two absent fields and then "a", whose hash is 97, give 31^3 + 97 = 29791 + 97 =
             // 29888. Text in another position would be multiplied further, so the order of the
             // fields matters.
             return std::to_string(hashCode(ProjectRequest{std::nullopt, std::nullopt, "a"}));
         },
         "29888"},
    });
    std::string infoText = text(RealmMemberInfo{});
    // 23 line feeds are one after the opening line and one after each of 22 fields; the closing
    // brace has none. A field that is added or lost shows up here even though only the two ends of
    // the text are spelled out below.
    EXPECT_EQ(std::count(infoText.begin(), infoText.end(), '\n'), 23);
    EXPECT_TRUE(infoText.starts_with("class RealmMemberInfo {\n    userId: null\n    userZri: null\n"));
    EXPECT_TRUE(infoText.ends_with("    status: null\n    carId: null\n}"));
    // On the wire a member's creation time stands between its user and its app fields.
    RealmMemberInfo member;
    // Values from each group are enough to pin the order, because unset fields are not written and
    // the four keys stand directly next to each other.
    member.roles = std::vector<std::string>{"r"};
    member.createdTime = 5;
    member.clientId = "c";
    member.carId = "car";
    EXPECT_EQ(ordered(member), R"({"roles":["r"],"createdTime":5,"clientId":"c","carId":"car"})");
}

// fromValue accepts only the exact text and otherwise names the input in its message, while
// typeFromValue ignores letter case and nothing else. Reading a record turns the same unknown
// texts into absent fields, so the strictness is visible only through these direct calls.
TEST(ProjectManagementRecordsTest, FromValueIsExactButForResourceTypes) {
    // "Data-Subscription" is accepted in mixed case, but " catalog" is refused because blanks are
    // not trimmed, and the message keeps the blank. The enumerations also differ in their members:
    // "group" is an identity type but no role entity, and "car" is no kind of client-layer member.
    // An absent text is reported as 'null'.
    support::checkCases({
        {"resource type, letter case ignored",
         [] { return std::string(base::text::enumName(cmd::typeFromValue("Data-Subscription"))); },
         "DATA_SUBSCRIPTION"},
        {"resource type with a leading blank", [] { return failureOf([] { cmd::typeFromValue(" catalog"); }); },
         "Unexpected value ' catalog'"},
        {"identity type in other letter case",
         [] { return failureOf([] { records::fromValue<cmd::ProjectMember::IdentityTypeEnum>("User"); }); },
         "Unexpected value 'User'"},
        {"identity type group",
         [] {
             // enumName gives the constant's name GROUP and not the text "group" that was
             // converted, so the result shows which constant was chosen.
             return std::string(
                 base::text::enumName(records::fromValue<cmd::ProjectMember::IdentityTypeEnum>("group")));
         },
         "GROUP"},
        {"role entities are users or apps",
         [] { return failureOf([] { records::fromValue<cmd::RoleEntity::EntityTypeEnum>("group"); }); },
         "Unexpected value 'group'"},
        {"the reason reads Referencable",
         [] {
             // The inner callable delays the conversion until failureOf runs it inside its try
             // block; a direct call as an argument would throw before failureOf is entered.
             return failureOf([] {
                 records::fromValue<ResourceInProjectResponse::InactiveReasonEnum>("resourceHomeNotReferenceable");
             });
         },
         "Unexpected value 'resourceHomeNotReferenceable'"},
        {"relation with a capital", [] { return failureOf([] { records::fromValue<Relation>("Home"); }); },
         "Unexpected value 'Home'"},
        {"no text",
         [] { return failureOf([] { records::fromValue<ProjectSettings::ScopeAccessEnum>(std::nullopt); }); },
         "Unexpected value 'null'"},
        {"client-layer members have no cars",
         [] { return failureOf([] { records::fromValue<client::RealmMember::EntityTypeEnum>("car"); }); },
         "Unexpected value 'car'"},
    });
}

// Equality takes the dynamic kind of record into account: a base record and a derived one are
// different even when all their shared fields agree.
TEST(ProjectManagementRecordsTest, EqualityComparesExactRecordTypes) {
    ProjectResponse project{"i", "z", "n", "d"};
    cmd::ResourceProjectResponse resourceProject;
    // The cast selects the assignment of the base part, so id, zri, name and description are
    // copied and the derived fields stay absent. From here on the two differ in type alone as far
    // as their shared fields go.
    static_cast<ProjectResponse&>(resourceProject) = project;
    EXPECT_FALSE(project == resourceProject);
    // The comparison is repeated with the sides swapped, because a check made only from the base
    // side could be true in one direction and false in the other.
    EXPECT_FALSE(resourceProject == project);
    EXPECT_TRUE(resourceProject == resourceProject);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the initialisers would otherwise split the macro's arguments.
    EXPECT_EQ((Role{"i", std::nullopt, "n", std::nullopt}), (Role{"i", std::nullopt, "n", std::nullopt}));
    // An absent zri and an empty one are different values, so equality must not treat "" as
    // missing.
    EXPECT_NE((Role{"i", std::nullopt, "n", std::nullopt}), (Role{"i", "", "n", std::nullopt}));
}

}  // namespace
