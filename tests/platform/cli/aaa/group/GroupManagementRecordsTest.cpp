#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/aaa/group/management/model/GrantRecords.h"
#include "platform/cli/aaa/group/management/model/GroupRecords.h"

namespace {

using support::ordered;
using support::readBack;

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::aaa::group::management::model;

TEST(GroupManagementRecordsTest, RequiredFieldsAreWrittenAsNullAndOptionalOnesLeftOut) {
    support::checkCases({
        {"a group to create",
         [] {
             return ordered(Group{{{}, {}, "g", {}, "about"}});
         },
         R"({"name":"g","description":"about"})"},
        {"a group without a name", [] { return ordered(Group{}); }, R"({"name":null})"},
        {"an empty compact realm", [] { return ordered(CompactRealmInfo{}); },
         R"({"realmId":null,"realm":null,"name":null,"inviteOnly":null,"enabled":null})"},
        {"an allowed login without a method",
         [] {
             return ordered(CompactRealmInfoAllowedLogins{{{}, "https://u"}});
         },
         R"({"method":null,"url":"https://u"})"},
        {"a nested realm keeps its own rule",
         [] {
             UserInfo user;
             user.realmInfo = CompactRealmInfo{};
             user.realmInfo->realmType = CompactRealmInfo::RealmTypeEnum::QEV;
             return ordered(user);
         },
         R"({"realmInfo":{"realmId":null,"realm":null,"name":null,"realmType":"qev","inviteOnly":null,"enabled":null}})"},
        {"an empty grant and its permission", [] { return ordered(EntityGrant{}) + ordered(ActivePermission{}); },
         "{}{}"},
    });
}

TEST(GroupManagementRecordsTest, AnswersReadLenientlyAndWriteBack) {
    support::checkCases({
        {"an invitation member", [] { return readBack<GroupMember>(R"({"memberZri":"m","entityType":"invite"})"); },
         R"({"memberZri":"m","entityType":"invite"})"},
        {"a role holder cannot be an invitation: its kind reads as absent",
         [] { return readBack<RoleEntity>(R"({"entityZri":"e","entityType":"invite","info":{"clientId":"c"}})"); },
         R"({"entityZri":"e","info":{"clientId":"c"}})"},
        {"realm type and login method",
         [] {
             return readBack<CompactRealmInfo>(
                 R"({"realmId":"1","realm":"r","name":"n","realmType":"qev","inviteOnly":false,"enabled":true,"allowedLogins":[{"method":"saml","url":"https://x"}]})");
         },
         R"({"realmId":"1","realm":"r","name":"n","realmType":"qev","inviteOnly":false,"enabled":true,"allowedLogins":[{"method":"saml","url":"https://x"}]})"},
        {"unknown enum texts, extra keys and null lists",
         [] {
             return readBack<GroupMemberInfo>(
                 R"({"state":"Enabled","status":"retired","roles":null,"x":{"y":[1]},"inviteId":"i"})");
         },
         R"({"inviteId":"i"})"},
        {"a page without data holds no list; one with null data neither",
         [] { return readBack<GroupPageWToken>(R"({"total":3})") + readBack<RolePageWToken>(R"({"data":null})"); },
         R"({"total":3}{})"},
        {"a grant without permissions holds no list",
         [] { return readBack<EntityGrant>(R"({"entityId":{"id":"u","type":"robot"}})"); },
         R"({"entityId":{"id":"u","type":"robot"}})"},
        {"a permission with only action and effect",
         [] { return readBack<ActivePermission>(R"({"action":"read","effect":"allow"})"); },
         R"({"action":"read","effect":"allow"})"},
        {"an effect in other letter case reads as absent",
         [] { return readBack<ActivePermission>(R"({"action":"read","effect":"Allow"})"); }, R"({"action":"read"})"},
        {"an app grant status",
         [] { return readBack<aaa::group::management::model::AppInfo>(R"({"status":"quota_exceeded"})"); },
         R"({"status":"quota_exceeded"})"},
    });
    EXPECT_EQ(readBack<EntityId>(R"({"type":"device"})"), R"({"type":"device"})");
    try {
        records::fromValue<ActivePermission::EffectEnum>("Allow");
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unexpected value 'Allow'");
    }
    EXPECT_EQ(records::fromValue<GroupMember::EntityTypeEnum>("invite"), GroupMember::EntityTypeEnum::INVITE);
}

TEST(GroupManagementRecordsTest, AGrantListHoldsBothEntryForms) {
    const auto list = base::json::readRecord<EntityGrantsList>(
        R"({"total":2,"count":2,"pageToken":"next","data":[)"
        R"({"entityId":{"id":"u-1","type":"user"},"user":{"userId":"u-1","email":"e"},"permissions":[{"action":"read","effect":"allow"}]},)"
        R"({"entityId":{"id":"a-9","zri":"zri:ostrel::other:app/a-9","realmZri":"zri:ostrel::other:realm","type":"app"},"permissions":[{"action":"write","effect":"deny"}]}]})");
    ASSERT_TRUE(list.data);
    ASSERT_EQ(list.data->size(), 2u);
    const EntityGrant& own = (*list.data)[0];
    const EntityGrant& crossRealm = (*list.data)[1];
    EXPECT_EQ(own.user->email, "e");
    EXPECT_FALSE(crossRealm.user || crossRealm.app || crossRealm.group);
    EXPECT_EQ(crossRealm.entityId->realmZri, "zri:ostrel::other:realm");
    EXPECT_EQ(crossRealm.permissions->at(0).effect, ActivePermission::EffectEnum::DENY);
    EXPECT_EQ(list.pageToken, "next");
    EXPECT_EQ(ordered(base::json::readRecord<EntityGrantsList>(ordered(list))), ordered(list));
}

TEST(GroupManagementRecordsTest, TextFormsEqualityAndHash) {
    const std::string info = records::text(GroupMemberInfo{});
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 23);
    EXPECT_EQ(info.rfind("class GroupMemberInfo {\n    userId: null\n", 0), 0u);
    EXPECT_NE(info.find("\n    realmInfo: null\n"), std::string::npos);
    EXPECT_NE(info.find("\n    inviteZri: null\n}"), std::string::npos);

    GroupPageWToken page;
    page.data = std::vector<Group>{Group{{"1", {}, "g", {}, {}}}};
    EXPECT_EQ(records::text(page),
              "class GroupPageWToken {\n    total: null\n    pageToken: null\n    count: null\n"
              "    data: [class Group {\n        id: 1\n        zri: null\n        name: g\n        realm: null\n"
              "        description: null\n    }]\n}");

    UserInfo one;
    UserInfo other;
    other.realmInfo = CompactRealmInfo{};
    EXPECT_NE(one, other);
    other.realmInfo.reset();
    EXPECT_EQ(one, other);
    EXPECT_EQ(records::hashCode(one), records::hashCode(other));
    other.roles = std::vector<std::string>{"GroupAdmin"};
    EXPECT_NE(records::hashCode(one), records::hashCode(other));
}

}  // namespace
