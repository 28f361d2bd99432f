// The "role" commands and "org user list" of the shipped binary against the fake account service: requests,
// outputs, refusals and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the real binary as a user would and compares its exit code, printed text and HTTP
// requests with literal expectations. SetUp registers the common answers and writes a home folder
// and config that lead the binary to the fake platform. A test then adds the stubs its commands
// need before it calls qev(), and reads calls() afterwards to see what reached the account API.
const std::string ACCOUNT = "/account/v1.1";
const std::string ROLE = "zri:ostrel-dev:authorization::R1:role/admin";
// ROLE as a single path segment: ":" becomes %3A and "/" becomes %2F, so the slash in "role/admin"
// does not split the path. It is written out by hand, so it has to change together with ROLE.
const std::string ROLE_SEGMENT = "zri%3Aostrel-dev%3Aauthorization%3A%3AR1%3Arole%2Fadmin";
const std::string USER = "zri:ostrel-dev:account::R1:user/U1";

// GoogleTest builds a new fixture for each test, so stubs and recorded requests do not carry over
// from one test to the next.
class RoleUserE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.serveEveryApi();
        // "org user list" is given no realm; the R1 answered here is the one in the members path
        // that its test stubs.
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"R1"})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir(home_.path().string());
        return runner.run(args);
    }
    // The requests to account v1.1 as "METHOD path?query".
    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        for (const auto& request : service_.platform().apiRequests()) {
            // rfind with position 0 is a starts-with test. "/account/v1/app/me" fails it, as
            // "/account/v1.1/" differs after "v1", so the realm lookup stays out of the list.
            if (request.path.rfind(ACCOUNT + "/", 0) != 0) continue;
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(RoleUserE2e, OrganizationUsersAsTableAndCsv) {
    service_.platform().on(
        "GET", ACCOUNT + "/realms/zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1/members",
        support::Reply::json(
            R"({"data":[{"info":{"userId":"U1","userZri":")" + USER +
            R"(","firstname":"Ann","lastname":"Lee","email":"a@x","state":"disabled","roles":["admin"]}}]})"));
    const auto table = qev({"org", "user", "list"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out,
              "user ID|name   |email|org roles\n"
              "-------------------------------\n"
              "U1     |Ann Lee|a@x  |admin    \n");
    // CSV adds the account state, which the table leaves out, so the "disabled" of the stub shows
    // only here.
    EXPECT_EQ(qev({"org", "user", "list", "--csv"}).out,
              "user ID,name,email,org roles,account state\nU1,Ann Lee,a@x,admin,disabled\n");
    EXPECT_EQ(qev({"org", "user", "list", "--quiet"}).out, USER + "\n");
    // The two output options exclude each other: together they end in exit code 1.
    EXPECT_EQ(qev({"org", "user", "list", "--csv", "--quiet"}).exitCode, 1);
}

TEST_F(RoleUserE2e, RolesAreListedAssignedAndTheirHoldersFoundByName) {
    auto& fake = service_.platform();
    fake.on("GET", ACCOUNT + "/roles",
            support::Reply::json(R"({"data":[{"id":"1","zri":")" + ROLE + R"(","name":"Admin"}]})"));
    // The prefix accepts a POST to whatever lies below /roles/, so a wrong role or user segment
    // would still get its 204. The exact path is checked by the calls() expectation at the end.
    fake.onPrefix("POST", ACCOUNT + "/roles/",
                  [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
    fake.on("GET", ACCOUNT + "/roles/" + ROLE_SEGMENT + "/entities",
            support::Reply::json(R"({"data":[{"entityZri":")" + USER +
                                 R"(","entityType":"user","info":{"firstname":"Ann","lastname":"Lee"}}]})"));

    const auto list = qev({"role", "list", "zri:ostrel-dev:account::R1:realm/R1"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Both columns must line up: the header is "ZRI" (3) plus size + 7 spaces, the row is the ZRI
    // plus 10 spaces, so "name" and "Admin" both start at column size + 10.
    EXPECT_EQ(list.out, "ZRI" + std::string(ROLE.size() + 7, ' ') + "name\n" + ROLE + std::string(10, ' ') +
                            "Admin\n\nUse qev role show <role ZRI> to display more information about a role\n");

    const auto added = qev({"role", "assignment", "add", ROLE, USER});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "Role " + ROLE + " has been added to " + USER + "\n");

    // "Admin" is a name, not a ZRI, so this command needs two requests: one finds the role by
    // name, the next lists the entities of the ZRI found.
    const auto holders = qev({"role", "assignment", "entity", "list", "Admin", "--json"});
    ASSERT_EQ(holders.exitCode, 0) << holders.err;
    EXPECT_THAT(holders.out, HasSubstr("\"entityZri\": \"" + USER + "\""));
    EXPECT_THAT(holders.out, Not(HasSubstr("Please wait")));

    // ElementsAre fixes number and order: three commands, four requests, the last two both from
    // the holder list.
    EXPECT_THAT(calls(), ElementsAre("GET " + ACCOUNT +
                                         "/roles?count=100&resource=zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1",
                                     "POST " + ACCOUNT + "/roles/" + ROLE_SEGMENT +
                                         "/entities/zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Auser%2FU1",
                                     "GET " + ACCOUNT + "/roles?count=100&roleName=Admin",
                                     "GET " + ACCOUNT + "/roles/" + ROLE_SEGMENT + "/entities?count=100"));
}

TEST_F(RoleUserE2e, RefusalsAndTheirExitCodes) {
    const auto swapped = qev({"role", "assignment", "add", USER, ROLE});
    EXPECT_EQ(swapped.exitCode, 3);
    EXPECT_THAT(swapped.err, HasSubstr("Unexpected ZRI entity type for requested resource : " + USER));
    EXPECT_EQ(qev({"role", "assignment", "entity", "list", ROLE, "--entity-type", "group"}).exitCode, 1);
    EXPECT_EQ(qev({"role", "show"}).exitCode, 1);
    // The refusals come before any request to account v1.1, so a bad argument changes nothing
    // there.
    EXPECT_TRUE(calls().empty());
}

}  // namespace
