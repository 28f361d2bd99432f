/*
 * Checks how the app scope commands show, set and remove the default scope of an app, kept under
 * one defaultScope path on a fake platform. The scope and its two switches travel together as one
 * record, and what a missing switch means depends on the command. Tests look at the printed text
 * or JSON and, for set, at the body that was sent.
 */
#include <gtest/gtest.h>

#include "AppCommandsFixture.h"

namespace qev::test::app {
namespace app_scope_test {
namespace {

using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
const std::string SCOPE_PATH = APP_PATH + "/defaultScope";
const std::string PROJECT = "zri:qev:authorization::org1:project/p1";

class AppScopeTest : public AppCommandsFixture {};

// The record reads an absent switch as false.
TEST_F(AppScopeTest, ShowPrintsTheScopeAndItsSwitches) {
    // The reply carries no isRestricted, yet both the text and the JSON below show it as false.
    platform().on("GET", SCOPE_PATH, Reply::json(R"({"scope":")" + PROJECT + R"(","alwaysProjectScope":false})"));
    const CommandRun verbose = run({"app", "scope", "show", APP_ZRI});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, NL + boldText(padded("scope", 25)) + zriText(PROJECT) + NL +
                               boldText(padded("isRestricted", 25)) + "false" + NL + boldText(padded("alwaysProjectScope", 25)) +
                               "false" + NL + "\n");
    EXPECT_EQ(run({"app", "scope", "show", APP_ZRI, "--quiet"}).out, PROJECT + "\n");
    EXPECT_EQ(json(run({"app", "scope", "show", APP_ZRI, "--json"}).out),
              json(R"({"scope":")" + PROJECT + R"(","isRestricted":false,"alwaysProjectScope":false})"));
}

TEST_F(AppScopeTest, SetSendsAllThreeMembers) {
    // Echoes the sent body, so the command gets back a record that agrees with what it wrote.
    platform().on("PUT", SCOPE_PATH, [](const support::RecordedRequest& request) { return Reply::json(request.body); });
    const CommandRun verbose = run({"app", "scope", "set", APP_ZRI, PROJECT});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    const std::string app = zriText(boldText(APP_ZRI));
    const std::string project = zriText(boldText(PROJECT));
    EXPECT_EQ(verbose.out, NL + "The default scope for the app " + app + " has been set to " + project + NL + NL +
                               "Make sure the application " + app + " is member or admin of the project " + project +
                               ". Use the " + boldText("qev project admin add") +
                               " command to grant the app with the required permissions\n");
    // With no switch given, set sends isRestricted as true, whereas show reads a missing one as
    // false.
    EXPECT_EQ(json(apiRequests()[0].body),
              json(R"({"scope":")" + PROJECT + R"(","isRestricted":true,"alwaysProjectScope":false})"));
    // Covers both spellings of a switch: the value as the next argument and the value after an
    // equals sign.
    const CommandRun quiet =
        run({"app", "scope", "set", APP_ZRI, PROJECT, "--is-restricted", "false", "--always-project-scope=true", "--quiet"});
    EXPECT_EQ(quiet.out, "");
    // Index 1, because the record still holds the request of the first run at index 0.
    EXPECT_EQ(json(apiRequests()[1].body),
              json(R"({"scope":")" + PROJECT + R"(","isRestricted":false,"alwaysProjectScope":true})"));
}

TEST_F(AppScopeTest, RemoveAndRefusals) {
    platform().on("DELETE", SCOPE_PATH, Reply::json("", 204));
    const CommandRun removed = run({"app", "scope", "remove", APP_ZRI});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "The default scope for app " + zriText(APP_ZRI) + " has been removed\n");
    platform().clearRecords();
    // A scope or app that is not a resource name ends with 3, while an unaccepted switch value or
    // a missing scope argument ends with 1. The delete was cleared from the record, so it stays
    // empty only if none of these four runs sent anything.
    EXPECT_EQ(run({"app", "scope", "set", APP_ZRI, "project-1"}).exitCode, 3);
    EXPECT_EQ(run({"app", "scope", "show", "app-1"}).exitCode, 3);
    EXPECT_EQ(run({"app", "scope", "set", APP_ZRI, PROJECT, "--is-restricted", "yes"}).exitCode, 1);
    EXPECT_EQ(run({"app", "scope", "set", APP_ZRI}).exitCode, 1);
    EXPECT_TRUE(apiRequests().empty());
}

}  // namespace
}  // namespace app_scope_test
}  // namespace qev::test::app
