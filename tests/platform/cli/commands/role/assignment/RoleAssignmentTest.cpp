// "role assignment add", "remove" and "list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../RoleCommandsFixture.h"

namespace {

using namespace qev::test::role;
using qev::test::role::GROUP;  // over the Windows headers' type of that name
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string APP = "zri:ostrel-dev:account::R1:app/A1";
const std::string ENTITY_PATH = ROLE_PATH + "/entities/" + USER_SEGMENT;

class RoleAssignmentChange : public RoleCommandsFixture {
protected:
    void SetUp() override {
        RoleCommandsFixture::SetUp();
        for (const char* method : {"POST", "DELETE"}) {
            platform().onPrefix(method, ROLE_PATH + "/entities/",
                                [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        }
    }
};

TEST_F(RoleAssignmentChange, AddsAndRevokesWithTheNamesAsTyped) {
    const auto added = run({"role", "assignment", "add", ROLE, USER});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "Role " + zriText(ROLE) + " has been added to " + zriText(USER) + "\n");
    const auto removed = run({"role", "assignment", "remove", ROLE, USER});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "Role " + zriText(ROLE) + " has been revoked from " + zriText(USER) + "\n");
    EXPECT_EQ(run({"role", "assignment", "add", ROLE, APP, "--quiet"}).out, "");
    EXPECT_THAT(calls(), ElementsAre("POST " + ENTITY_PATH, "DELETE " + ENTITY_PATH,
                                     "POST " + ROLE_PATH + "/entities/zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Aapp%2FA1"));
}

TEST_F(RoleAssignmentChange, RefusesWrongNamesBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"add", USER, ROLE}, 3, wrongKind(USER)},
        {{"add", ROLE, GROUP}, 3, wrongKind(GROUP)},
        {{"remove", ROLE, ROLE}, 3, wrongKind(ROLE)},
        {{"remove", ROLE, "U1"}, 3, "requirement failed"},
        {{"add", ROLE}, 1, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"role", "assignment"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto refused = run(args);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.args.at(0);
        EXPECT_THAT(refused.err, HasSubstr(c.message));
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(RoleAssignmentChange, AFailedRequestPrintsNoLine) {
    platform().onPrefix("POST", ROLE_PATH + "/entities/",
                        [](const support::RecordedRequest&) { return support::Reply::json(R"({"error":"no"})", 403); });
    const auto failed = run({"role", "assignment", "add", ROLE, USER});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.out, "");
    EXPECT_THAT(failed.err, HasSubstr("403"));
}

const std::string MEMBER_ROLES = ACCOUNT + "/realms/" + REALM_SEGMENT + "/members/" + USER_SEGMENT + "/roles";

class RoleAssignmentList : public RoleCommandsFixture {
protected:
    void SetUp() override {
        RoleCommandsFixture::SetUp();
        platform().on("GET", MEMBER_ROLES, [](const support::RecordedRequest& request) {
            if (request.query.find("pageToken=t2") != std::string::npos) {
                return support::Reply::json(R"({"items":[{"zri":"zri:r:role/b","name":"Viewer","resource":"zri:p1"},)"
                                            R"({"zri":"zri:r:role/long"}]})");
            }
            return support::Reply::json(R"({"pageToken":"t2","limit":100,"items":[{"zri":"zri:r:role/a",)"
                                        R"("name":"GroupAdmin","resource":"zri:group"}]})");
        });
    }
};

TEST_F(RoleAssignmentList, EveryPageInEachForm) {
    const auto table = run({"role", "assignment", "list", USER});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out, boldText(pad("ZRI", 25)) + boldText(pad("resource", 19)) + boldText("name") + "\n" +
                             zriText(pad("zri:r:role/a", 25)) + pad("zri:group", 19) + "GroupAdmin\n" +
                             zriText(pad("zri:r:role/b", 25)) + pad("zri:p1", 19) + "Viewer\n" +
                             zriText(pad("zri:r:role/long", 25)) + pad("", 19) + "\n\nUse " +
                             boldText("qev role show <role ZRI>") + " to display more information about a role\n");
    EXPECT_THAT(calls(),
                ElementsAre("GET " + MEMBER_ROLES + "?limit=100", "GET " + MEMBER_ROLES + "?limit=100&pageToken=t2"));
    EXPECT_EQ(run({"role", "assignment", "list", USER, "--quiet"}).out,
              "zri:r:role/a\nzri:r:role/b\nzri:r:role/long\n");
}

TEST_F(RoleAssignmentList, TheNameFilterIgnoresCaseAndIsNeverSent) {
    platform().clearRecords();
    const auto json = run({"role", "assignment", "list", USER, "--role-name", "groupadmin", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, R"({"roles": [{
    "zri": "zri:r:role/a",
    "resource": "zri:group",
    "name": "GroupAdmin"
}]}
)");
    for (const auto& call : calls()) EXPECT_THAT(call, Not(HasSubstr("roleName")));
}

TEST_F(RoleAssignmentList, AnEntityWithoutRolesAndOtherNames) {
    platform().on("GET", MEMBER_ROLES, support::Reply::json(R"({"items":[]})"));
    EXPECT_EQ(run({"role", "assignment", "list", USER}).out, "");
    EXPECT_EQ(run({"role", "assignment", "list", USER, "--quiet"}).out, "");
    EXPECT_EQ(run({"role", "assignment", "list", USER, "--json"}).out, "{\"roles\": []}\n");
    platform().clearRecords();
    const auto refused = run({"role", "assignment", "list", GROUP});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr(wrongKind(GROUP)));
    EXPECT_TRUE(calls().empty());
}

}  // namespace
