/*
 * Runs the app create, update and delete commands against the fake platform and checks exit code,
 * output and the exact requests sent. A test registers the answers it needs with on(), calls
 * run(), then reads the recorded requests back. Records pile up over the runs of one test, so an
 * index such as [0] counts from the start of the test or from the last clearRecords(). Refused
 * input ends with exit code 1, a failed request with 3.
 */
#include <gtest/gtest.h>

#include "AppCommandsFixture.h"

namespace qev::test::app {
namespace {

using support::Reply;

// The service's answer for one app. Its zri must stay equal to APP_ZRI, because the expected
// messages and the paths under APP_PATH are built from that constant.
const std::string APP_ANSWER =
    R"({"clientId":"a1","name":"my app","zri":"zri:qev:account::org1:app/a1","status":"active",)"
    R"("appCreationEnabled":false})";

class AppCreateUpdateDeleteTest : public AppCommandsFixture {};

TEST_F(AppCreateUpdateDeleteTest, CreateSendsOnlyTheNameAndPrintsEveryFormat) {
    platform().on("POST", AUTH + "/apps", Reply::json(APP_ANSWER, 201));
    const CommandRun verbose = run({"app", "create", "my app"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Application " + zriText(APP_ZRI) + " has been created\n");
    ASSERT_EQ(requestLines(), std::vector<std::string>{"POST " + AUTH + "/apps"});
    // Compared as parsed JSON, so key order and spacing do not matter, but an extra field such as
    // an empty description would fail.
    EXPECT_EQ(json(apiRequests()[0].body), json(R"({"name":"my app"})"));
    EXPECT_EQ(apiRequests()[0].header("Content-Type"), "application/json");

    const CommandRun quiet = run({"app", "create", "my app", "--quiet"});
    EXPECT_EQ(quiet.out, APP_ZRI + "\n");
    const CommandRun asJson = run({"app", "create", "my app", "--description=d", "--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    // The output is not the answer passed through: the service's clientId "a1" is printed as
    // appId.
    EXPECT_EQ(json(asJson.out), json(R"({"appId":"a1","zri":"zri:qev:account::org1:app/a1","name":"my app",)"
                                     R"("status":"active","appCreationEnabled":false})"));
    EXPECT_EQ(json(apiRequests().back().body), json(R"({"name":"my app","description":"d"})"));
}

// Creation with the switch takes two requests, and the order is fixed: the PUT path holds the new
// app's ZRI, which is known only from the answer to the POST. The answer says appCreationEnabled
// is false, yet the output must say true, so the printed value has to reflect the PUT that
// followed.
TEST_F(AppCreateUpdateDeleteTest, CreateWithAppCreationSwitchesItOnForTheNewApp) {
    platform().on("POST", AUTH + "/apps", Reply::json(APP_ANSWER, 201));
    platform().on("PUT", APP_PATH + "/appCreationEnabled", Reply::json("", 204));
    const CommandRun result = run({"app", "create", "my app", "--app-creation-enabled", "true", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(requestLines(),
              (std::vector<std::string>{"POST " + AUTH + "/apps", "PUT " + APP_PATH + "/appCreationEnabled"}));
    EXPECT_EQ(json(result.out).at("appCreationEnabled"), true);
}

// A switch is no field of the PATCH body. It has a path of its own, where PUT turns it on and
// DELETE turns it off, after the PATCH. With no option at all, or with switches alone, the PATCH
// is still sent with the body {}.
TEST_F(AppCreateUpdateDeleteTest, UpdateSendsTheGivenFieldsThenTheSwitches) {
    platform().on("PATCH", APP_PATH, Reply::json(APP_ANSWER));
    platform().on("PUT", APP_PATH + "/appCreationEnabled", Reply::json("", 204));
    platform().on("DELETE", APP_PATH + "/appCreationEnabled", Reply::json("", 204));
    platform().on("PUT", APP_PATH + "/trustedDomainsEnabled", Reply::json("", 204));
    platform().on("DELETE", APP_PATH + "/trustedDomainsEnabled", Reply::json("", 204));
    struct Case {
        std::vector<std::string> options;
        std::string body;
        std::vector<std::string> afterPatch;
    };
    // The rows mix the "--name value" and "--name=value" forms, and "ENABLE" shows that the case
    // of the value does not matter. For example "--trusted-domains disable" expects PATCH with {}
    // and then DELETE on trustedDomainsEnabled.
    const Case cases[] = {
        {{}, "{}", {}},
        {{"--name", "n2"}, R"({"name":"n2"})", {}},
        {{"--description=d2"}, R"({"description":"d2"})", {}},
        {{"--app-creation-enabled", "false"}, "{}", {"DELETE " + APP_PATH + "/appCreationEnabled"}},
        {{"--app-creation-enabled=true"}, "{}", {"PUT " + APP_PATH + "/appCreationEnabled"}},
        {{"--trusted-domains", "disable"}, "{}", {"DELETE " + APP_PATH + "/trustedDomainsEnabled"}},
        {{"--trusted-domains", "ENABLE"}, "{}", {"PUT " + APP_PATH + "/trustedDomainsEnabled"}},
    };
    for (const auto& c : cases) {
        // Without this, requestLines() would also hold the requests of the earlier rows and the
        // exact comparison would fail from the second row on.
        platform().clearRecords();
        std::vector<std::string> args{"app", "update", APP_ZRI, "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CommandRun result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> expected{"PATCH " + APP_PATH};
        expected.insert(expected.end(), c.afterPatch.begin(), c.afterPatch.end());
        EXPECT_EQ(requestLines(), expected) << c.body;
        EXPECT_EQ(json(apiRequests()[0].body), json(c.body));
        EXPECT_FALSE(json(result.out).as_object().contains("trustedDomainsEnabled"));
    }
    platform().clearRecords();
    const CommandRun off = run({"app", "update", APP_ZRI, "--app-creation-enabled", "false", "--json"});
    EXPECT_EQ(json(off.out).at("appCreationEnabled"), false);
    const CommandRun verbose = run({"app", "update", APP_ZRI});
    EXPECT_EQ(verbose.out, "Application " + zriText(APP_ZRI) + " has been updated\n");
    EXPECT_EQ(run({"app", "update", APP_ZRI, "--quiet"}).out, "");
}

// These are mistakes on the command line itself: a value outside the accepted words, a missing
// argument, an option without its value, a limit that is not a number. They end with exit code 1,
// unlike the 3 of a request that was sent and failed.
TEST_F(AppCreateUpdateDeleteTest, BadOptionValuesAreRefusedBeforeAnyRequest) {
    const std::vector<std::vector<std::string>> refused = {
        {"app", "update", APP_ZRI, "--trusted-domains", "maybe"},
        {"app", "update", APP_ZRI, "--app-creation-enabled", "yes"},
        {"app", "create"},
        {"app", "create", "my app", "--app-creation-enabled"},
        {"app", "list", "--limit", "many"},
        {"app", "delete"},
    };
    for (const auto& args : refused) {
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 1) << args.back() << ": " << result.err;
        EXPECT_FALSE(result.err.empty());
    }
    // Checked once after the loop, since the records are not cleared in between: one request from
    // any row would show here.
    EXPECT_TRUE(apiRequests().empty());
}

// The ZRI goes into the path as one percent-encoded segment, with no request before the DELETE to
// look the app up. Both runs send the same request; --quiet changes the output alone.
TEST_F(AppCreateUpdateDeleteTest, DeleteSendsTheArgumentAsTyped) {
    platform().on("DELETE", APP_PATH, Reply::json("", 204));
    const CommandRun verbose = run({"app", "delete", APP_ZRI});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Application " + zriText(APP_ZRI) + " has been deleted\n");
    EXPECT_EQ(run({"app", "delete", APP_ZRI, "--quiet"}).out, "");
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"DELETE " + APP_PATH, "DELETE " + APP_PATH}));
}

TEST_F(AppCreateUpdateDeleteTest, AFailedRequestEndsWithTheExecutionExitCode) {
    platform().on("DELETE", APP_PATH, Reply::json(R"({"error":"Forbidden","message":"no"})", 403));
    const CommandRun result = run({"app", "delete", APP_ZRI});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.err.empty());
    // The success message must not appear on standard output when the service refuses the delete.
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace qev::test::app
