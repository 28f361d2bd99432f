// "project admin add", "remove" and "list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ProjectCommandsFixture.h"

namespace {

using namespace qev::test::project;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Base of the role addresses: "/me" under it lists roles for add and remove, and the bare path
// serves "admin list".
const std::string ROLES = "/account/v1.1/roles";
const std::string ROLE = "zri:ostrel:authorization::myrealm:role/r-admin";
// Holds the same role as ROLE in percent-encoded form. If one changes, the other must follow, or
// the expected paths stop matching.
const std::string ROLE_PATH = ROLES + "/zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Arole%2Fr-admin";
const std::string USER_ZRI = "zri%3Aostrel-dev%3Aaccount%3A%3Amyrealm%3Auser%2F";
const std::string APP_ZRI = "zri%3Aostrel-dev%3Aaccount%3A%3Amyrealm%3Aapp%2F";

// Builds one role entry. The resource is the ZRI of the project the role applies to, and the
// command has to match it as well as the name.
std::string role(const std::string& zri, const std::string& name, const std::string& resource) {
    return R"({"zri":")" + zri + R"(","name":")" + name + R"(","resource":")" + resource + R"("})";
}

// Adding an administrator takes a membership and an entry on the project's admin role, so the
// fixture serves the role search plus POST and DELETE for both.
class ProjectAdmin : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // The administrator role sits on the second page; the first holds another project's.
        platform().on("GET", ROLES + "/me", [](const support::RecordedRequest& request) {
            // The token handed out by the first page leads here. A command that read one page
            // would never find the role.
            if (request.query == "pageToken=p2") {
                return support::Reply::json(R"({"data":[)" + role(ROLE, "ProjectAdmin", PROJECT) + "]}");
            }
            // Same role name, different project: picking by name alone would give the member
            // rights on p2 instead.
            return support::Reply::json(R"({"pageToken":"p2","data":[)" +
                                        role("zri:ostrel:authorization::myrealm:role/other", "ProjectAdmin",
                                             "zri:ostrel:authorization::myrealm:project/p2") +
                                        "]}");
        });
        for (const char* method : {"POST", "DELETE"}) {
            platform().onPrefix(method, PROJECT_PATH + "/members/",
                                [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
            platform().onPrefix(method, ROLE_PATH + "/entities/",
                                [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        }
    }
};

// The role is searched once, over two pages, before any change. Then each member gets the
// membership first and the role second, users before apps.
TEST_F(ProjectAdmin, AddsMembersWithTheRoleFoundOnALaterPage) {
    const auto result = run({"project", "admin", "add", PROJECT, "--user", "u1", "u2", "--app", "a1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "User u1 has been added to the project " + zriText(PROJECT) + " as administrator\n" +
                              "User u2 has been added to the project " + zriText(PROJECT) + " as administrator\n" +
                              "Application a1 has been added to the project " + zriText(PROJECT) +
                              " as administrator\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + ROLES + "/me", "GET " + ROLES + "/me?pageToken=p2",
                                     "POST " + PROJECT_PATH + "/members/" + USER_ZRI + "u1",
                                     "POST " + ROLE_PATH + "/entities/" + USER_ZRI + "u1",
                                     "POST " + PROJECT_PATH + "/members/" + USER_ZRI + "u2",
                                     "POST " + ROLE_PATH + "/entities/" + USER_ZRI + "u2",
                                     "POST " + PROJECT_PATH + "/members/" + APP_ZRI + "a1",
                                     "POST " + ROLE_PATH + "/entities/" + APP_ZRI + "a1"));
    EXPECT_EQ(run({"project", "admin", "add", PROJECT, "--app", "a1", "--quiet"}).out, "");
}

// Removal takes away the role and leaves the person a member, unless --membership asks for both.
TEST_F(ProjectAdmin, RemovesTheRoleAndOnRequestTheMembership) {
    const auto result = run({"project", "admin", "remove", PROJECT, "--user", "u1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "User u1 has been removed from the project administrators for the project " + zriText(PROJECT) + "\n");
    // Looks at the last call alone, because the role search comes before it.
    EXPECT_EQ(calls().back(), "DELETE " + ROLE_PATH + "/entities/" + USER_ZRI + "u1");

    platform().clearRecords();
    ASSERT_EQ(run({"project", "admin", "remove", PROJECT, "--app", "a1", "--membership"}).exitCode, 0);
    const auto sent = calls();
    // Guards the iterator arithmetic below, which would run off the front with fewer than two
    // calls.
    ASSERT_GE(sent.size(), 2u);
    // The role goes first and the membership after it, the reverse of the order in which they are
    // added.
    EXPECT_THAT(std::vector<std::string>(sent.end() - 2, sent.end()),
                ElementsAre("DELETE " + ROLE_PATH + "/entities/" + APP_ZRI + "a1",
                            "DELETE " + PROJECT_PATH + "/members/" + APP_ZRI + "a1"));
}

TEST_F(ProjectAdmin, RefusesBeforeAnyMembershipChange) {
    // Exit codes differ by kind: 1 for an option with a missing, empty or unlisted value, 3 for a
    // missing target or a project without an admin role. The last case has to search both role
    // pages, since p3 is on neither of them.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"project", "admin", "add", PROJECT}, 3, "At least one of --user, --app must be provided"},
        {{"project", "admin", "add", PROJECT, "--user", "--app", "a1"}, 1, ""},
        {{"project", "admin", "remove", PROJECT, "--user="}, 1, "cannot be empty"},
        {{"project", "admin", "list", PROJECT, "--type", "group"}, 1, "user, app"},
        {{"project", "admin", "add", "zri:ostrel:authorization::myrealm:project/p3", "--user", "u1"},
         3,
         "No admin role found for the project"},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args.back();
        // Lookups are allowed because the search for p3's role needs them. Anything not starting
        // with "GET " would be a change made before the refusal.
        for (const auto& call : calls()) EXPECT_EQ(call.rfind("GET ", 0), 0u) << call;
    }
}

// Listing reads the project's roles and then the holders of the admin role, so it needs other
// routes than adding and removing.
class ProjectAdminList : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // Both roles belong to this project, so here the name decides: Reader must be passed over,
        // and there is no route for its holders.
        platform().on(
            "GET", ROLES,
            support::Reply::json(R"({"data":[)" + role("zri:ostrel:authorization::myrealm:role/x", "Reader", PROJECT) +
                                 "," + role(ROLE, "ProjectAdmin", PROJECT) + "]}"));
        // One holder of each type. The user entry has no name fields, which gives a name cell of a
        // single space; the app brings its own name.
        platform().on(
            "GET", ROLE_PATH + "/entities",
            support::Reply::json(
                R"({"data":[{"entityZri":"zri:ostrel:account::myrealm:user/u1","entityType":"user",)"
                R"("info":{"userId":"u1","userZri":"zri:ostrel:account::myrealm:user/u1"}},)"
                R"({"entityZri":"zri:ostrel:account::myrealm:app/a1","entityType":"app",)"
                R"("info":{"clientId":"a1","clientZri":"zri:ostrel:account::myrealm:app/a1","name":"App one"}}]})"));
    }
};

TEST_F(ProjectAdminList, ListsTheHoldersInEachFormat) {
    using H = ostrel::platform::cli::ConsoleFormatHelper;
    // These columns are 79 and 43 wide, narrower than the 99 and 45 of "access list", so the two
    // tables cannot share one header.
    const std::string header = boldText(H::padRight("type", 15)) + boldText(H::padRight("ZRI", 79)) +
                               boldText(H::padRight("ID", 43)) + boldText("name");
    const auto verbose = run({"project", "admin", "list", PROJECT});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The space in "user " is counted within the 15 columns, so the ZRI starts at the same place
    // as under the header.
    EXPECT_EQ(verbose.out, header + "\n" + H::padRight("user ", 15) +
                               zriText(H::padRight("zri:ostrel:account::myrealm:user/u1", 79)) + H::padRight("u1", 43) +
                               " \n" + H::padRight("app ", 15) +
                               zriText(H::padRight("zri:ostrel:account::myrealm:app/a1", 79)) + H::padRight("a1", 43) +
                               "App one\n");
    // Listing asks for roles by resource, with the project ZRI encoded in the query, instead of
    // paging through the caller's own roles at "/me".
    EXPECT_THAT(calls(),
                ElementsAre("GET " + ROLES + "?resource=zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Aproject%2Fp1",
                            "GET " + ROLE_PATH + "/entities"));
    EXPECT_EQ(run({"project", "admin", "list", PROJECT, "--quiet"}).out,
              "zri:ostrel:account::myrealm:user/u1\nzri:ostrel:account::myrealm:app/a1\n");
    // The service returns both holders whatever is asked, so the command itself must drop the user
    // for --type app.
    const auto apps = json(run({"project", "admin", "list", PROJECT, "--type", "app", "--json"}).out);
    // Must hold before the entry at index 0 is read below.
    ASSERT_EQ(apps.at("admins").as_array().size(), 1u);
    EXPECT_EQ(apps.at("admins").at(0).at("entityType"), "app");
}

}  // namespace
