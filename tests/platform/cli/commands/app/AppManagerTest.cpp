/*
 * Runs the app manager add, remove and list commands and compares their exit codes, their output
 * and the exact requests that reach a fake platform. The fixture answers grants and revocations
 * with success up front, so a test registers a route of its own only where it needs a failure or
 * list data. Requests pile up across the runs of one test, so the record is cleared, or counted
 * first, before a later command is judged by it. Expected requests are written with the long
 * grants path shortened, which leaves the order of entities and actions easy to compare.
 */
#include <gtest/gtest.h>

#include "AppCommandsFixture.h"

namespace qev::test::app {
namespace app_manager_test {
namespace {

using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
// The resource name has to stay one path segment, so its colons and slash are percent-encoded:
// app/a1 becomes app%2Fa1. With a raw slash the routes and the expected lines would no longer
// match the requests.
const std::string GRANTS = ACCOUNT + "/grants/resources/zri%3Aqev%3Aaccount%3A%3Aorg1%3Aapp%2Fa1/entities";

class AppManagerTest : public AppCommandsFixture {
protected:
    void SetUp() override {
        AppCommandsFixture::SetUp();
        // A prefix route, so one handler serves any entity and action below the grants path.
        platform().onPrefix("POST", GRANTS, [](const support::RecordedRequest&) { return Reply::json("{}"); });
        platform().onPrefix("DELETE", GRANTS, [](const support::RecordedRequest&) { return Reply::json("", 204); });
        // Covers calls outside the grants path, such as the permissions post to /account/v1/app/a9
        // that --share adds for an app.
        platform().onPrefix("POST", "/account/v1/", [](const support::RecordedRequest&) { return Reply::json("{}"); });
    }
    // Works on a copy of each request line and swaps the first occurrence of GRANTS for G, so a
    // read grant for u1 reads "POST G/u1/actions/read?entityType=user". Lines without that path
    // come through whole.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto line : requestLines()) {
            if (line.find(GRANTS) != std::string::npos) line.replace(line.find(GRANTS), GRANTS.size(), "G");
            out.push_back(line);
        }
        return out;
    }
};

// The users stand before the group on the command line, yet the group is granted first: the order
// follows the kind of entity, not the arguments. Three entities with three actions each make the
// nine requests.
TEST_F(AppManagerTest, AddGrantsGroupsThenUsersThenApps) {
    const CommandRun result = run({"app", "manager", "add", APP_ZRI, "--user", "u1", "u2", "--group", "g1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> expected = {
        "POST G/g1/actions/read?entityType=group", "POST G/g1/actions/write?entityType=group",
        "POST G/g1/actions/manage?entityType=group", "POST G/u1/actions/read?entityType=user",
        "POST G/u1/actions/write?entityType=user", "POST G/u1/actions/manage?entityType=user",
        "POST G/u2/actions/read?entityType=user", "POST G/u2/actions/write?entityType=user",
        "POST G/u2/actions/manage?entityType=user"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(result.out, "Granted manager access for the group g1 to the application " + zriText(APP_ZRI) + NL +
                              "Granted manager access for the user u1 to the application " + zriText(APP_ZRI) + NL +
                              "Granted manager access for the user u2 to the application " + zriText(APP_ZRI) + NL);
    // Without this the nine earlier requests would stay in the record, and index 3 below would
    // point at one of them.
    platform().clearRecords();
    const CommandRun shared = run({"app", "manager", "add", APP_ZRI, "--app", "a9", "--share", "--quiet"});
    ASSERT_EQ(shared.exitCode, 0) << shared.err;
    EXPECT_EQ(shared.out, "");
    ASSERT_EQ(lines().size(), 4u);
    // The three grants for a9 take indexes 0 to 2, so the share call comes fourth. It turns the
    // relation round: the path names the app that receives the permission, and the body names
    // APP_ZRI as the resource.
    EXPECT_EQ(lines()[3], "POST /account/v1/app/a9/authorization/share/permissions");
    EXPECT_EQ(json(apiRequests()[3].body),
              json(R"({"permissions":[{"action":"share","effect":"allow","resource":")" + APP_ZRI +
                   R"(","serviceId":"authorization"}]})"));
}

// With --share, remove sends a single delete and leaves read, write and manage in place. Without
// it four deletes go out, share included, although a plain add grants only three actions.
TEST_F(AppManagerTest, RemoveRevokesEveryActionOrShareAlone) {
    ASSERT_EQ(run({"app", "manager", "remove", APP_ZRI, "--app", "a1", "--share"}).exitCode, 0);
    EXPECT_EQ(lines(), std::vector<std::string>{"DELETE G/a1/actions/share?entityType=app"});
    platform().clearRecords();
    const CommandRun all = run({"app", "manager", "remove", APP_ZRI, "--user", "u1"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(lines(), (std::vector<std::string>{"DELETE G/u1/actions/read?entityType=user",
                                                 "DELETE G/u1/actions/write?entityType=user",
                                                 "DELETE G/u1/actions/manage?entityType=user",
                                                 "DELETE G/u1/actions/share?entityType=user"}));
    EXPECT_EQ(all.out, "Revoked manager access for the user u1 to the application " + zriText(APP_ZRI) + NL);
}

TEST_F(AppManagerTest, AFailedGrantStopsWithItsMessage) {
    // These exact routes must win over the prefix route from SetUp. The read grant for u1 then
    // still succeeds and the write grant gets 403.
    platform().on("POST", GRANTS + "/u1/actions/write", Reply::json(R"({"message":"no"})", 403));
    platform().on("POST", GRANTS + "/u2/actions/read", Reply::json(R"({"message":"no"})", 401));
    const CommandRun denied = run({"app", "manager", "add", APP_ZRI, "--user", "u1"});
    EXPECT_EQ(denied.exitCode, 3);
    EXPECT_NE(denied.err.find("Cannot grant manager access for a user u1 to the application " + APP_ZRI),
              std::string::npos)
        << denied.err;
    // Read and the refused write make two; manage is not attempted after the failure. The count
    // has to come before the next run, which adds to the same record.
    EXPECT_EQ(lines().size(), 2u);
    const CommandRun unauthorized = run({"app", "manager", "add", APP_ZRI, "--user", "u2"});
    EXPECT_NE(unauthorized.err.find("These credentials do not authorize access to the resource " + APP_ZRI),
              std::string::npos)
        << unauthorized.err;
}

TEST_F(AppManagerTest, RefusalsSendNothing) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // An empty message is found at position 0 of any text, so the rows with "" test only the exit
    // code.
    const Case cases[] = {
        {{"app", "manager", "add", APP_ZRI}, 3, "You must specify at least one of the parameters --user, --group or --app"},
        {{"app", "manager", "remove", "not-a-zri", "--user", "u1"}, 3, "requirement failed"},
        {{"app", "manager", "add", APP_ZRI, "--user", "--x"}, 1, ""},
        {{"app", "manager", "add", APP_ZRI, "--user="}, 1, "--user parameter cannot be empty"},
        {{"app", "manager", "list", APP_ZRI, "--type", "robot"}, 1, "Unsupported app manager type: robot"},
        {{"app", "manager", "list", APP_ZRI, "--limit", "x"}, 1, ""},
    };
    for (const auto& c : cases) {
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Checked once after the loop, so a request from any of the six commands fails the test.
    EXPECT_TRUE(apiRequests().empty());
}

// An entity stays in the list if its permissions mention manage, whatever the effect: u1 allows it
// and a1 denies it, while g1 has only read and is dropped. The last column holds allowed actions
// only, so it is empty for a1.
TEST_F(AppManagerTest, ListKeepsTheEntitiesThatHoldManage) {
    platform().on("GET", GRANTS,
                  Reply::json(R"({"data":[)"
                              R"({"entityId":{"id":"u1","zri":"zri:qev:account::org1:user/u1","type":"user"},)"
                              R"("permissions":[{"action":"read","effect":"allow"},{"action":"manage","effect":"allow"}]},)"
                              R"({"entityId":{"id":"g1","zri":"zri:qev:authorization::org1:group/g1","type":"group"},)"
                              R"("permissions":[{"action":"read","effect":"allow"}]},)"
                              R"({"entityId":{"id":"a1","zri":"zri:q:account::o:app/a1","type":"app"},)"
                              R"("permissions":[{"action":"manage","effect":"deny"}]}]})"));
    const CommandRun verbose = run({"app", "manager", "list", APP_ZRI, "--limit", "5"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The column is as wide as the longest listed zri plus five: the one of u1 has 29 characters,
    // which gives 34. The zri of the dropped group has 36 and does not widen it.
    const int z = 29 + 5;
    EXPECT_EQ(verbose.out, boldText(padded("ZRI", z)) + boldText(padded("type", 9)) + boldText("allow") + NL +
                               zriText(padded("zri:qev:account::org1:user/u1", z)) + padded("user", 9) +
                               "read,manage" + NL + zriText(padded("zri:q:account::o:app/a1", z)) + padded("app", 9) +
                               "\n");
    EXPECT_EQ(apiRequests().at(0).query, "count=5");
    EXPECT_EQ(run({"app", "manager", "list", APP_ZRI, "--type", "app", "--quiet"}).out, "zri:q:account::o:app/a1\n");
    // Only the output is compared, so this holds whether upper case is refused or simply matches
    // nothing.
    EXPECT_EQ(run({"app", "manager", "list", APP_ZRI, "--type", "USER", "--quiet"}).out, "");
    EXPECT_EQ(json(run({"app", "manager", "list", APP_ZRI, "--json"}).out).at("managers").as_array().size(), 2u);
}

}  // namespace
}  // namespace app_manager_test
}  // namespace qev::test::app
