/*
 * Tests the app show and app list commands against a fake platform, in verbose, quiet and JSON
 * form. Show builds one view from three replies: the app itself, its trusted domains switch and
 * its membership in the realm, from which the roles come. List asks for a page of apps, passes the
 * limit and at most one permission action to the service, and applies the text filter to the
 * reply. The serve helpers must register their replies before the command runs.
 */
#include <gtest/gtest.h>

#include "AppCommandsFixture.h"

namespace qev::test::app {
namespace app_show_list_test {
namespace {

using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
// Realm and member are two resource names in one path, both percent-encoded so that their slashes
// do not split a segment.
const std::string REALM_MEMBER_PATH =
    ACCOUNT + "/realms/zri%3Aqev%3Aaccount%3A%3Aorg1%3Arealm%2Forg1/members/zri%3Aqev%3Aaccount%3A%3Aorg1%3Aapp%2Fa1";

class AppShowTest : public AppCommandsFixture {
protected:
    // Registers the three replies that show needs. Only the member reply varies, since the roles
    // are what the tests change.
    void serveApp(const std::string& member) {
        platform().on("GET", APP_PATH,
                      Reply::json(R"({"clientId":"a1","name":"my app","zri":"zri:qev:account::org1:app/a1",)"
                                  R"("status":"active","appCreationEnabled":true})"));
        platform().on("GET", APP_PATH + "/trustedDomainsEnabled", Reply::json(R"({"trustedDomainsEnabled":true})"));
        platform().on("GET", REALM_MEMBER_PATH, Reply::json(member));
    }
};

// The service's clientId appears as ID in the text and as appId in the JSON. The reply has no
// description: the text still prints that label with an empty value, while the JSON leaves the
// member out.
TEST_F(AppShowTest, ShowsTheAppItsSwitchesAndItsRealmRoles) {
    serveApp(R"({"memberZri":"zri:qev:account::org1:app/a1","info":{"roles":["admin","reader"]}})");
    const CommandRun verbose = run({"app", "show", APP_ZRI});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    const auto line = [](const std::string& label, const std::string& value) {
        return boldText(padded(label, 25)) + value + NL;
    };
    EXPECT_EQ(verbose.out, NL + line("ID", "a1") + line("name", "my app") + line("description", "") +
                               line("ZRI", zriText(APP_ZRI)) + line("app creation", "enabled") +
                               line("status", "active") + line("trusted domains", "enabled") +
                               line("roles", "admin, reader") + "\n");
    // Fixes the order of the three calls as well. It has to stand before the JSON run, which adds
    // its own requests to the record.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET " + APP_PATH, "GET " + APP_PATH + "/trustedDomainsEnabled",
                                                        "GET " + REALM_MEMBER_PATH}));
    const CommandRun asJson = run({"app", "show", APP_ZRI, "--json"});
    EXPECT_EQ(json(asJson.out),
              json(R"({"appId":"a1","zri":"zri:qev:account::org1:app/a1","name":"my app","status":"active",)"
                   R"("appCreationEnabled":true,"trustedDomainsEnabled":true,"roles":["admin","reader"]})"));
    EXPECT_EQ(run({"app", "show", APP_ZRI, "--quiet"}).out, "my app\n");
}

// The member reply lacks the whole info object, not just the roles in it. The JSON must then hold
// an empty array rather than drop the member.
TEST_F(AppShowTest, AMemberWithoutRolesShowsNone) {
    serveApp(R"({"memberZri":"zri:qev:account::org1:app/a1"})");
    const CommandRun asJson = run({"app", "show", APP_ZRI, "--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    EXPECT_EQ(json(asJson.out).at("roles"), boost::json::array());
}

TEST_F(AppShowTest, ANameThatIsNoResourceNameSendsNothing) {
    const CommandRun result = run({"app", "show", "not-a-zri"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("requirement failed"), std::string::npos) << result.err;
    EXPECT_TRUE(apiRequests().empty());
}

class AppListTest : public AppCommandsFixture {
protected:
    void serveApps(const std::string& items) {
        platform().on("GET", AUTH + "/apps", Reply::json(R"({"limit":2,"total":2,"items":)" + items + "}"));
    }
};

// The second app has a description but no status, so the JSON form can show that absent members
// are left out.
const std::string TWO_APPS =
    R"([{"id":"a1","zri":"zri:qev:account::org1:app/a1","name":"First","status":"active"},)"
    R"({"id":"b2","zri":"zri:qev:account::org1:app/b2","name":"second","description":"the Other"}])";

TEST_F(AppListTest, ListsTheFirstPageInEveryFormat) {
    serveApps(TWO_APPS);
    const CommandRun verbose = run({"app", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The header is padded first and then made bold as one piece. In the rows the zri is styled
    // before it is padded, so any styling characters count towards the 75.
    EXPECT_EQ(verbose.out, boldText(padded("ZRI", 75) + "name") + NL +
                               padded(zriText("zri:qev:account::org1:app/a1"), 75) + "First" + NL +
                               padded(zriText("zri:qev:account::org1:app/b2"), 75) + "second" + NL + NL + "Use " +
                               boldText("qev app show <app ZRI>") + " to display more information about an app\n");
    // Without --limit the command asks for 100 apps.
    EXPECT_EQ(apiRequests().at(0).query, "limit=100");
    EXPECT_EQ(run({"app", "list", "--quiet"}).out,
              "zri:qev:account::org1:app/a1" + NL + "zri:qev:account::org1:app/b2\n");
    EXPECT_EQ(json(run({"app", "list", "--json"}).out),
              json(R"({"apps":[{"appId":"a1","zri":"zri:qev:account::org1:app/a1","name":"First","status":"active"},)"
                   R"({"appId":"b2","zri":"zri:qev:account::org1:app/b2","name":"second",)"
                   R"("description":"the Other"}]})"));
}

TEST_F(AppListTest, TheFilterKeepsAppsWithAValueContainingItInTheSameCase) {
    serveApps(TWO_APPS);
    struct Case {
        std::string filter;
        std::string quiet;
    };
    // "Other" occurs only in the description of b2 and "other" nowhere, so case matters. "org1" is
    // part of both zris and keeps both apps.
    const Case cases[] = {{"Other", "zri:qev:account::org1:app/b2\n"},
                          {"other", ""},
                          {"a1", "zri:qev:account::org1:app/a1\n"},
                          {"org1", "zri:qev:account::org1:app/a1" + NL + "zri:qev:account::org1:app/b2\n"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run({"app", "list", c.filter, "--quiet", "--limit=5"}).out, c.quiet) << c.filter;
    }
    // The query holds the limit alone: the filter is not sent to the service.
    EXPECT_EQ(apiRequests().at(0).query, "limit=5");
}

TEST_F(AppListTest, OnePermissionActionGoesIntoTheQueryTwoAreRefused) {
    serveApps("[]");
    const CommandRun write = run({"app", "list", "--write"});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    // An empty list still prints the header, but not the hint about app show.
    EXPECT_EQ(write.out, boldText(padded("ZRI", 75) + "name") + NL + "\n");
    EXPECT_EQ(apiRequests().at(0).query, "action=write&limit=100");
    EXPECT_EQ(run({"app", "list", "--quiet"}).out, "");
    EXPECT_EQ(json(run({"app", "list", "--json"}).out), json(R"({"apps":[]})"));

    // Clears the three list requests above, so that the final check covers the refused command
    // alone.
    platform().clearRecords();
    const CommandRun two = run({"app", "list", "--read", "--share"});
    EXPECT_EQ(two.exitCode, 3);
    EXPECT_NE(two.err.find("Only one permission action (--read/--write/--manage/--share) can be specified"),
              std::string::npos)
        << two.err;
    EXPECT_TRUE(apiRequests().empty());
}

}  // namespace
}  // namespace app_show_list_test
}  // namespace qev::test::app
