// The state operations of `flow pipeline version` (cancel, deactivate, pause, resume, upgrade) in process against the
// fake platform: the operation posted, the wait for it and the version printed afterwards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace version_state_operations_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

// Ends in a slash, so that a version id can be appended directly.
const std::string VERSIONS = PIPELINE_PATH + "/versions/";

// The extra text is spliced in unescaped after the state, so it has to start with a comma: failed
// with ,"message":"no cluster" gives an object ending in "state":"failed","message":"no cluster"}.
// The request type stays cancel whichever command is under test, and the expectations do not
// depend on it.
std::string operation(const std::string& state, const std::string& extra = "") {
    return R"({"id":"o-1","requestType":"cancel","state":")" + state + "\"" + extra + "}";
}

// Serves the tests that use one harness for all their runs. The two table tests build a harness
// per row instead and register their own handlers, so changes to SetUp do not reach those rows.
struct VersionStateOperations : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    void SetUp() override {
        for (const char* id : {"3", "4"}) {
            platform().on("GET", VERSIONS + id,
                          support::Reply::json(R"({"name":"v","versionId":")" + std::string(id) +
                                               R"(","state":"running","templateZri":"zri:ostrel:pipeline::org:t-1"})"));
        }
        platform().on("GET", TEMPLATE_PATH, support::Reply::json(R"({"name":"t"})"));
    }
};

// Each row runs twice on its own harness: first with the default output, to check the posted body
// and the printed text, then with JSON output, to check that the POST comes first. The fake
// reports the version as running whatever was posted, which is why a canceled version still prints
// the current state running.
TEST_F(VersionStateOperations, EachPostsItsRequestAndPrintsTheVersion) {
    struct Case {
        std::vector<std::string> args;
        std::string version;
        std::string body;
        std::string out;
    };
    // The version column is the one whose operations path gets the POST. For the upgrade that is
    // the --from version 3, while 4 travels in the body as toVersionId. A resume sends
    // highAvailability even when the flag is absent, as false.
    for (const auto& c : std::vector<Case>{
             {{"version", "cancel", PIPELINE_ZRI, "3"},
              "3",
              R"({"requestType":"cancel"})",
              "Pipeline version has been canceled\nCurrent state: running\n"},
             {{"version", "deactivate", PIPELINE_ZRI, "3"},
              "3",
              R"({"requestType":"deactivate"})",
              "Pipeline version has been deactivated\nCurrent state: running\n"},
             {{"version", "pause", PIPELINE_ZRI, "3", "--quiet"}, "3", R"({"requestType":"pause"})", "running\n"},
             {{"version", "resume", PIPELINE_ZRI, "3"},
              "3",
              R"({"highAvailability":false,"requestType":"resume"})",
              "Pipeline version has been resumed\nCurrent state: running\n"},
             {{"version", "resume", PIPELINE_ZRI, "3", "--high-availability"},
              "3",
              R"({"highAvailability":true,"requestType":"resume"})",
              "WARNING: Using --high-availability flag introduces additional cost for the extra resources\n"
              "Pipeline version has been resumed\nCurrent state: running\n"},
             {{"version", "upgrade", PIPELINE_ZRI, "--from", "3", "--to=4", "--high-availability"},
              "3",
              R"({"highAvailability":true,"toVersionId":"4","requestType":"upgrade"})",
              "WARNING: Using --high-availability flag introduces additional cost for the extra resources\n"
              "Pipeline version has been upgraded\nCurrent state: running\n"},
         }) {
        FlowPipelineHarness fresh;
        for (const char* id : {"3", "4"}) {
            // These versions carry no templateZri, and no template is registered on the fresh
            // platform, unlike in SetUp.
            fresh.platform().on(
                "GET", VERSIONS + id,
                support::Reply::json(R"({"name":"v","versionId":")" + std::string(id) + R"(","state":"running"})"));
        }
        // Answering succeeded at once lets the command finish without polling, as the checks on
        // sleeps and operation reads below require.
        fresh.platform().on("POST", VERSIONS + c.version + "/operations", support::Reply::json(operation("succeeded")));
        const CommandRun run = fresh.run(c.args);
        ASSERT_EQ(run.exitCode, 0) << c.args.at(1) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.at(1);
        const auto posted = fresh.platform().requestsTo("POST", VERSIONS + c.version + "/operations");
        // Asserted rather than expected, because the next line indexes the first element.
        ASSERT_EQ(posted.size(), 1u) << c.args.at(1);
        EXPECT_EQ(posted[0].body, c.body) << c.args.at(1);
        // An operation that comes back succeeded is not read again.
        EXPECT_TRUE(fresh.clock().sleeps().empty());
        EXPECT_EQ(fresh.platform().count("GET", VERSIONS + c.version + "/operations/o-1"), 0u);
        // With QEV_OUTPUT=json nothing is read before the operation is posted.
        const auto before = fresh.serviceRequests().size();
        // The recorded requests pile up over both runs, so the count taken before this one is the
        // index of its first request: after 3 earlier requests, that is index 3.
        ASSERT_EQ(fresh.run(c.args, {{"QEV_OUTPUT", "json"}}).exitCode, 0);
        EXPECT_EQ(fresh.serviceRequests().at(before).method, "POST") << c.args.at(1);
    }
}

// The POST answers accepted, so the outcome depends on what the operation's own path returns on
// later reads. The recording clock lets an hour of waiting pass without real time.
TEST_F(VersionStateOperations, TheOperationIsAwaited) {
    struct Case {
        const char* name;
        std::vector<std::string> polls;
        int exitCode;
        std::string message;
        std::size_t fetches;
    };
    // Replies are served in order and the last one repeats, so a single beingProcessed is enough
    // for an operation that does not end: 360 reads at 10 seconds each make up the 3600 seconds in
    // the message. A failure without a message prints null in its place.
    for (const auto& c : std::vector<Case>{
             {"after polls", {operation("beingProcessed"), operation("succeeded")}, 0, "", 2},
             {"failed",
              {operation("failed", R"(,"message":"no cluster")")},
              3,
              "ERROR: Operation failed: no cluster",
              1},
             {"failed without message", {operation("failed")}, 3, "Operation failed: null", 1},
             {"never ends",
              {operation("beingProcessed")},
              3,
              "Pipeline operation didn't complete in 3600s. Operation timed out",
              360},
         }) {
        FlowPipelineHarness fresh;
        fresh.platform().on("GET", VERSIONS + "3", support::Reply::json(R"({"name":"v","state":"paused"})"));
        fresh.platform().on("POST", VERSIONS + "3/operations", support::Reply::json(operation("accepted")));
        fresh.platform().on("GET", VERSIONS + "3/operations/o-1", inTurn(c.polls));
        // JSON output leaves out the look-ups before the POST, so that any read of the version
        // counted below belongs to the printing at the end.
        const CommandRun run = fresh.run({"version", "pause", PIPELINE_ZRI, "3"}, {{"QEV_OUTPUT", "json"}});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.name;
        EXPECT_EQ(fresh.platform().count("GET", VERSIONS + "3/operations/o-1"), c.fetches) << c.name;
        // One pause of ten seconds per read, the first read included: an operation that fails on
        // its first read has still cost one sleep.
        EXPECT_EQ(fresh.clock().sleeps(), std::vector<milliseconds>(c.fetches, milliseconds(10000))) << c.name;
        // The version is read for printing only once the operation has succeeded; after a failure
        // or a time-out it is not read at all.
        EXPECT_EQ(fresh.platform().count("GET", VERSIONS + "3"), c.exitCode == 0 ? 1u : 0u) << c.name;
    }
}

// The --json option shapes the result but does not suppress the look-ups; in the tests above it is
// QEV_OUTPUT=json that does. The version has to be read first, as its templateZri names the
// template.
TEST_F(VersionStateOperations, VerboseRunsLookUpTheTemplateFirst) {
    platform().on("POST", VERSIONS + "3/operations", support::Reply::json(operation("succeeded")));
    const CommandRun run = flow.run({"version", "cancel", PIPELINE_ZRI, "3", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto sent = flow.serviceRequests();
    // Guards the indexing below. Version, template and POST make at least three requests.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].method + " " + sent[0].path, "GET " + VERSIONS + "3");
    // The path and the query are recorded separately, so they are joined again for the comparison.
    EXPECT_EQ(sent[1].method + " " + sent[1].path + "?" + sent[1].query,
              "GET " + TEMPLATE_PATH + "?withLatestVersion=true");
    EXPECT_EQ(parsed(run.out).at("state"), "running");
}

// A malformed pipeline name ends with 3, while a missing version or a missing --to ends with 1.
// All three runs share one harness, so the last check covers them together.
TEST_F(VersionStateOperations, RefusalsBeforeAnyRequest) {
    EXPECT_EQ(flow.run({"version", "cancel", "zri:bad", "3"}).exitCode, 3);
    EXPECT_EQ(flow.run({"version", "cancel", PIPELINE_ZRI}).exitCode, 1);
    EXPECT_EQ(flow.run({"version", "upgrade", PIPELINE_ZRI, "--from", "3"}).exitCode, 1);
    EXPECT_TRUE(flow.serviceRequests().empty());
}

}  // namespace

}  // namespace version_state_operations_test
