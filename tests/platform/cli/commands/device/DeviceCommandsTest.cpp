/*
 * Runs the device find, show, update and delete commands against a fake platform and checks their
 * output, exit codes and requests. A test first registers the replies it needs, then calls run(),
 * then compares the captured text and what apiRequests() recorded. The constants all describe one
 * device and its provider, and details() builds the expected listing from the same values, so a
 * change to one has to be carried through the others.
 */
#include <gtest/gtest.h>

#include "../app/AppCommandsFixture.h"

namespace qev::test::app {
namespace {

using support::Reply;
// The line end of captured output (CommandHarness).
const std::string NL = "\n";
// The account part, org9, matters: find takes the realm of its query from it, giving
// "zri:qev:account::org9:realm/org9".
const std::string PROVIDER = "zri:qev:account::org9:provider/idp1";
const std::string DEVICE_ZRI = "zri:qev:account::org9:device/d1";
// DEVICE_ZRI percent-encoded, ":" as %3A and "/" as %2F, so that the whole identifier is a single
// path segment.
const std::string DEVICE_PATH = AUTH + "/devices/zri%3Aqev%3Aaccount%3A%3Aorg9%3Adevice%2Fd1";
// Has no project field on purpose; details() expects that line with an empty value.
const std::string DEVICE = R"({"id":"d1","zri":"zri:qev:account::org9:device/d1","realm":"zri:qev:account::org9:realm/org9",)"
                           R"("identityProvider":"zri:qev:account::org9:provider/idp1","externalId":"ext-1","enabled":true})";

class DeviceCommandsTest : public AppCommandsFixture {
protected:
    // Labels are padded to 25 characters and then set in bold, and the order of the lines is part
    // of the expectation. The text ends with one line end; the callers add a second, as the
    // command prints a blank line after the block.
    std::string details() const {
        const auto line = [](const std::string& label, const std::string& value) {
            return boldText(padded(label, 25)) + value + NL;
        };
        return "Details of the device:" + NL + line("id", "d1") + line("zri", zriText(DEVICE_ZRI)) +
               line("realm", zriText("zri:qev:account::org9:realm/org9")) + line("project", "") +
               line("identityProvider", zriText(PROVIDER)) + line("externalId", "ext-1") + line("enabled", "true");
    }
};

TEST_F(DeviceCommandsTest, FindAsksTheProvidersRealmForOneDevice) {
    // The reply holds two devices although the query asks for limit=1. The output must show the
    // first and ignore "d2".
    platform().on("GET", AUTH + "/devices", Reply::json(R"({"count":2,"items":[)" + DEVICE + R"(,{"id":"d2"}]})"));
    // --provider is given twice, and the query below carries idp1: the first value wins.
    const CommandRun verbose = run({"device", "find", "--provider", PROVIDER, "--provider=zri:x:y::z:provider/2",
                                    "--external-id", "ext-1"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, details() + "\n");
    const auto request = apiRequests().at(0);
    EXPECT_EQ(request.query,
              "realm=zri%3Aqev%3Aaccount%3A%3Aorg9%3Arealm%2Forg9&identityProvider=zri%3Aqev%3Aaccount%3A%3Aorg9%3A"
              "provider%2Fidp1&externalId=ext-1&limit=1");
    // rfind with position 0 tests for a prefix. With no such header value_or gives "", the search
    // returns npos, and the check fails instead of dereferencing an empty optional.
    EXPECT_EQ(request.header("X-Request-ID").value_or("").rfind("REQ-", 0), 0u);
    EXPECT_EQ(request.header("X-Correlation-ID").value_or("").size(), 36u);
    // With --quiet, find prints the ZRI, while show prints the external id.
    EXPECT_EQ(run({"device", "find", "--provider", PROVIDER, "--external-id", "ext-1", "--quiet"}).out,
              DEVICE_ZRI + "\n");
    EXPECT_EQ(json(run({"device", "find", "--provider", PROVIDER, "--external-id", "ext-1", "--json"}).out),
              json(DEVICE));
}

TEST_F(DeviceCommandsTest, FindWithoutAMatchIsNoFailure) {
    platform().on("GET", AUTH + "/devices", Reply::json(R"({"count":0,"items":[]})"));
    const std::vector<std::string> find{"device", "find", "--provider", PROVIDER, "--external-id", "none"};
    const CommandRun verbose = run(find);
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_EQ(verbose.out, "No device account found for given parameters\n");
    // Copies the base arguments, so that --quiet and --json are tried separately.
    auto quiet = find;
    quiet.push_back("--quiet");
    EXPECT_EQ(run(quiet).out, "");
    auto asJson = find;
    asJson.push_back("--json");
    // JSON output stays parseable without a match: the notice is wrapped in an object, where
    // --quiet prints nothing.
    EXPECT_EQ(json(run(asJson).out), json(R"({"info":"No device account found for given parameters"})"));
}

TEST_F(DeviceCommandsTest, ShowUpdateAndDelete) {
    // The three replies share one path and differ by method, so a command using the wrong method
    // would not get its answer.
    platform().on("GET", DEVICE_PATH, Reply::json(DEVICE));
    platform().on("PATCH", DEVICE_PATH, Reply::json(DEVICE));
    platform().on("DELETE", DEVICE_PATH, Reply::json("", 204));
    EXPECT_EQ(run({"device", "show", DEVICE_ZRI}).out, details() + "\n");
    EXPECT_EQ(run({"device", "show", DEVICE_ZRI, "--quiet"}).out, "ext-1\n");
    const CommandRun updated = run({"device", "update", DEVICE_ZRI, "--enabled", "false"});
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    EXPECT_EQ(updated.out, "Device account " + zriText(DEVICE_ZRI) + " has been updated\n");
    // The body carries just the changed field, with false as a JSON boolean and not a string.
    // back() is the latest request, so this has to come before the next run.
    EXPECT_EQ(json(apiRequests().back().body), json(R"({"enabled":false})"));
    EXPECT_EQ(run({"device", "update", DEVICE_ZRI, "--enabled=true", "--quiet"}).out, "");
    EXPECT_EQ(run({"device", "delete", DEVICE_ZRI}).out, "Device account " + zriText(DEVICE_ZRI) + " has been deleted\n");
    EXPECT_EQ(apiRequests().back().method, "DELETE");
}

TEST_F(DeviceCommandsTest, BadInputSendsNothing) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // An option left out ends with 3, but "--provider=" with an empty value ends with 1. "idp1"
    // and "d1" are bare ids, refused because a full ZRI is needed. For the two update cases the
    // expected message is empty, which is found in any text, so there the exit code is what
    // counts.
    const Case cases[] = {
        {{"device", "find", "--provider", PROVIDER}, 3, "Please provide values for both --provider and --external-id"},
        {{"device", "find", "--provider=", "--external-id", "e"}, 1, "--provider parameter cannot be empty"},
        {{"device", "find", "--provider", "idp1", "--external-id", "e"}, 3, "requirement failed"},
        {{"device", "show", "d1"}, 3, "requirement failed"},
        {{"device", "update", DEVICE_ZRI}, 1, ""},
        {{"device", "update", DEVICE_ZRI, "--enabled", "maybe"}, 1, ""},
    };
    for (const auto& c : cases) {
        const CommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Covers all the cases together, as no request may have been recorded in any of the runs.
    EXPECT_TRUE(apiRequests().empty());
}

}  // namespace
}  // namespace qev::test::app
