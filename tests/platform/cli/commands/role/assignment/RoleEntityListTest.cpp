// "role assignment entity list" in process against the fake account service: the holders of a role given by its
// resource name or by its name, with the type filter, in each output form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../RoleCommandsFixture.h"

namespace {

using namespace qev::test::role;
using qev::test::role::GROUP;  // over the Windows headers' type of that name
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string WAITING = "Please wait while role assignment entity is fetched. This may take several minutes";
const std::string OTHER_PATH = ROLES + "/zri%3Ar2";

std::string warningLine() {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatWarningMessage(WAITING) + "\n";
}

class RoleEntityList : public RoleCommandsFixture {
protected:
    void SetUp() override {
        RoleCommandsFixture::SetUp();
        platform().on("GET", ROLE_PATH + "/entities", [](const support::RecordedRequest& request) {
            if (request.query.find("pageToken=e2") != std::string::npos) {
                return support::Reply::json(R"({"data":[{"entityZri":"zri:a1","entityType":"app",)"
                                            R"("info":{"clientId":"A1","name":"Robot"}}]})");
            }
            return support::Reply::json(R"({"pageToken":"e2","data":[{"entityZri":"zri:u1","entityType":"user",)"
                                        R"("info":{"userId":"U1","firstname":"Ann","lastname":"Lee"}}]})");
        });
        platform().on(
            "GET", OTHER_PATH + "/entities",
            support::Reply::json(R"({"data":[{"entityZri":"zri:u1","entityType":"user","info":{"firstname":"Ann"}},)"
                                 R"({"entityZri":"zri:robot-without-info","entityType":"app"}]})"));
        platform().on("GET", ROLES, [](const support::RecordedRequest& request) {
            if (request.query.find("pageToken=r2") != std::string::npos) {
                return support::Reply::json(R"({"data":[{"zri":"zri:r2"},{"zri":")" + ROLE + R"("}]})");
            }
            return support::Reply::json(R"({"pageToken":"r2","data":[{"zri":")" + ROLE + R"(","name":"Admin"}]})");
        });
    }
};

TEST_F(RoleEntityList, ARoleByItsResourceName) {
    const auto table = run({"role", "assignment", "entity", "list", ROLE});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out, warningLine() + boldText(pad("entity ZRI", 16)) + boldText("name") + "\n" +
                             zriText(pad("zri:u1", 16)) + "Ann Lee\n" + zriText(pad("zri:a1", 16)) + "Robot\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + ROLE_PATH + "/entities?count=100",
                                     "GET " + ROLE_PATH + "/entities?count=100&pageToken=e2"));
    EXPECT_EQ(run({"role", "assignment", "entity", "list", ROLE, "--quiet"}).out, "zri:u1\nzri:a1\n");
    const auto apps = run({"role", "assignment", "entity", "list", ROLE, "--entity-type", "app", "--json"});
    EXPECT_EQ(apps.out, R"({"entities": [{
    "entityZri": "zri:a1",
    "entityType": "app",
    "info": {
        "clientId": "A1",
        "name": "Robot"
    }
}]}
)");
}

TEST_F(RoleEntityList, EachRoleOfANameInTurn) {
    const auto table = run({"role", "assignment", "entity", "list", "Admin", "--entity-type", "user"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // The user holds both roles and is listed twice; an app without info has no name.
    EXPECT_EQ(table.out, warningLine() + boldText(pad("entity ZRI", 16)) + boldText("name") + "\n" +
                             zriText(pad("zri:u1", 16)) + "Ann Lee\n" + zriText(pad("zri:u1", 16)) + "Ann \n");
    EXPECT_THAT(calls(), ElementsAre("GET " + ROLES + "?count=100&roleName=Admin",
                                     "GET " + ROLES + "?count=100&pageToken=r2&roleName=Admin",
                                     "GET " + ROLE_PATH + "/entities?count=100",
                                     "GET " + ROLE_PATH + "/entities?count=100&pageToken=e2",
                                     "GET " + OTHER_PATH + "/entities?count=100"));
    EXPECT_EQ(run({"role", "assignment", "entity", "list", "Admin", "--quiet"}).out,
              "zri:u1\nzri:a1\nzri:u1\nzri:robot-without-info\n");
}

TEST_F(RoleEntityList, ANameOfNoRoleAndRefusals) {
    platform().on("GET", ROLES, support::Reply::json(R"({"data":[]})"));
    EXPECT_EQ(run({"role", "assignment", "entity", "list", "Nobody"}).out, warningLine());
    EXPECT_EQ(run({"role", "assignment", "entity", "list", "Nobody", "--json"}).out, "{\"entities\": []}\n");
    platform().clearRecords();
    const auto refused = run({"role", "assignment", "entity", "list", GROUP, "--json"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr(wrongKind(GROUP)));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(run({"role", "assignment", "entity", "list", ROLE, "--entity-type", "robot"}).exitCode, 1);
}

}  // namespace
