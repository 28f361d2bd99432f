// `flow pipeline version wait` in process against the fake platform, with a clock that records its sleeps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

const std::string VERSION_PATH = PIPELINE_PATH + "/versions/7";

// The log URL is filled and the UI URL is a single space, so that a test can tell a link that is
// printed from a blank one that is left out.
std::string version(const std::string& state) {
    return R"({"name":"v","state":")" + state +
           R"(","templateZri":"zri:ostrel:pipeline::org:t-1",)"
           R"("loggingUrl":"https://logs/1","pipelineUIUrl":" "})";
}
// A list with a single job, whose state is what the wait compares with the requested one.
std::string jobs(const std::string& state) {
    return R"({"results":[{"id":"j-1","state":")" + state + R"("}]})";
}

// Holds one platform whose template names no runtime environment and whose last operation
// succeeded. Tests add the version and its jobs, the two answers that steer the wait. The table
// test below uses a harness per row and repeats these handlers.
struct VersionWait : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    void SetUp() override {
        platform().on("GET", TEMPLATE_PATH, support::Reply::json(R"({"name":"t"})"));
        platform().on(
            "GET", VERSION_PATH + "/operations",
            support::Reply::json(R"({"results":[{"id":"o-1","requestType":"activate","state":"succeeded"}]})"));
    }
    std::vector<milliseconds> sleeps() const { return flow.clock().sleeps(); }
    // The id is passed as 007 while the handlers sit under versions/7, so these runs also show
    // that leading zeros are dropped before the path is built.
    CommandRun wait(std::vector<std::string> extra) {
        std::vector<std::string> args{"version", "wait", PIPELINE_ZRI, "007"};
        args.insert(args.end(), extra.begin(), extra.end());
        return flow.run(args, {{"QEV_OUTPUT", "verbose"}});
    }
};

// The operation as it is appended to an error message: indented by four spaces and with
// requestType ahead of id, unlike in the served JSON. Table rows concatenate it to their message,
// so the text has to match exactly.
const std::string OPERATION_DETAILS =
    "\n{\n    \"requestType\": \"activate\",\n    \"id\": \"o-1\",\n    \"state\": \"succeeded\"\n}";

// Version and job both stay running, so it is the time-out that ends the wait. The error then
// carries the last operation, read from the operations path.
TEST_F(VersionWait, StillRunningAfterTheTimeOut) {
    platform().on("GET", VERSION_PATH, support::Reply::json(version("running")));
    platform().on("GET", VERSION_PATH + "/jobs", support::Reply::json(jobs("running")));
    const CommandRun run = wait({"--timeout", "25"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(sleeps(), (std::vector<milliseconds>{milliseconds(10000), milliseconds(10000), milliseconds(10000),
                                                   milliseconds(5000)}));
    EXPECT_EQ(platform().count("GET", VERSION_PATH), 5u);  // four tries and the deprecation look-up
    EXPECT_THAT(run.err, HasSubstr("The state completed was not reached in 25 seconds and it is still running"));
    EXPECT_THAT(run.err, HasSubstr("\"requestType\": \"activate\""));
    // The log URL once, the blank UI URL never, and a progress line per try that goes on.
    EXPECT_EQ(run.out.find("Pipeline log URL: https://logs/1\n\n"), 0u) << run.out;
    EXPECT_EQ(run.out.find("Pipeline log URL", 1), std::string::npos);
    EXPECT_EQ(run.out.find("UI URL"), std::string::npos);
    EXPECT_THAT(run.out,
                HasSubstr("Waiting for job state completed, current state running, next try in 10 seconds\n\n"));
    // The at call throws when the template was not requested, so this also proves that the look-up
    // took place.
    EXPECT_EQ(platform().requestsTo("GET", TEMPLATE_PATH).at(0).query, "withLatestVersion=true");
}

// The first try sees clusterReady and sleeps ten seconds, the second sees running and stops. The
// third reply, completed, is not used, and the wait ends well inside its 60 seconds.
TEST_F(VersionWait, StopsAsSoonAsTheJobIsInTheRequestedState) {
    platform().on("GET", VERSION_PATH, support::Reply::json(version("running")));
    // A transient state seen once is reached, even though the job has left it by the next try.
    platform().on("GET", VERSION_PATH + "/jobs", inTurn({jobs("clusterReady"), jobs("running"), jobs("completed")}));
    const CommandRun run = wait({"--job-state=running", "--timeout", "60"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sleeps(), std::vector<milliseconds>{milliseconds(10000)});
    EXPECT_THAT(run.out, HasSubstr("Details of the j-1 job:\n"));
    EXPECT_THAT(run.out, HasSubstr("state                                   running\n"));
    // The served job has no such member, so the false is filled in by the command.
    EXPECT_THAT(run.out, HasSubstr("highAvailability                        false\n"));
    // The last operation is fetched to explain a failure; a wait that succeeds has no need of it.
    EXPECT_EQ(platform().count("GET", VERSION_PATH + "/operations"), 0u);
}

// Both the state of the version and that of the job decide how a wait ends. The number of version
// reads shows how many tries were made, as each row also has one read from the deprecation
// look-up.
TEST_F(VersionWait, EndsOfTheWait) {
    struct Case {
        const char* name;
        std::vector<std::string> versions;
        std::string jobs;
        std::vector<std::string> args;
        int exitCode;
        std::string message;
        std::size_t versionReads;
    };
    // With --timeout 0 there is still one try, so 2 reads; with -10 there is none, so 1 read and
    // no jobs found. With 20 there are tries at 20, 10 and 0 seconds left, so 4 reads. A failed
    // job ends the wait when the version is ready, but not while it is running: in the last row
    // the second read lets the wait go on and the third, scheduled, ends it. While a version stays
    // scheduled its completed job does not count.
    for (const auto& c : std::vector<Case>{
             {"ready at once",
              {version("ready")},
              jobs("failed"),
              {},
              3,
              "The state completed was not reached. The current state is failed" + OPERATION_DETAILS,
              2},
             {"no time",
              {version("running")},
              jobs("running"),
              {"--timeout", "0"},
              3,
              "still running" + OPERATION_DETAILS,
              2},
             {"negative time",
              {version("running")},
              jobs("running"),
              {"--timeout", "-10"},
              3,
              "The state completed was not reached. No pipeline version jobs found" + OPERATION_DETAILS,
              1},
             {"negative time, no error",
              {version("running")},
              jobs("running"),
              {"--timeout=-10", "--no-error", "--json"},
              0,
              "",
              1},
             {"stays scheduled",
              {version("scheduled")},
              jobs("completed"),
              {"--timeout", "20"},
              3,
              "No pipeline version jobs found",
              4},
             {"back to scheduled",
              {version("running"), version("running"), version("scheduled")},
              jobs("failed"),
              {"--timeout", "60"},
              3,
              "The state completed was not reached in 60 seconds and it is still waiting to be executed",
              3},
         }) {
        // The handlers from SetUp belong to the fixture's platform, so the template and the
        // operations are registered again for each row.
        FlowPipelineHarness fresh;
        fresh.platform().on("GET", VERSION_PATH, inTurn(c.versions));
        fresh.platform().on("GET", TEMPLATE_PATH, support::Reply::json(R"({"name":"t"})"));
        fresh.platform().on("GET", VERSION_PATH + "/jobs", support::Reply::json(c.jobs));
        fresh.platform().on(
            "GET", VERSION_PATH + "/operations",
            support::Reply::json(R"({"results":[{"id":"o-1","requestType":"activate","state":"succeeded"}]})"));
        std::vector<std::string> args{"version", "wait", PIPELINE_ZRI, "7"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // QEV_OUTPUT is not set here, which keeps the deprecation look-up and its version read in
        // each row, even in the one with --json.
        const CommandRun run = fresh.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.name;
        EXPECT_EQ(fresh.platform().count("GET", VERSION_PATH), c.versionReads) << c.name;
        // The one successful row found no job, and with --no-error and --json it prints an empty
        // object instead of failing.
        if (c.exitCode == 0) {
            EXPECT_EQ(run.out, "{}\n") << c.name;
        }
        // The name is a character pointer, so it is turned into a string to compare the text and
        // not the address.
        if (std::string(c.name) == "stays scheduled") {
            EXPECT_THAT(run.out, HasSubstr("Waiting for a pipeline to start, next try in 10 seconds\n\n"));
        }
    }
}

// The job is already completed, the state waited for by default, so the first try ends the wait
// although the version is still running.
TEST_F(VersionWait, JsonOutputSkipsTheDeprecationLookUpAndTheProgress) {
    platform().on("GET", VERSION_PATH, support::Reply::json(version("running")));
    platform().on("GET", VERSION_PATH + "/jobs", support::Reply::json(jobs("completed")));
    const CommandRun run = flow.run({"version", "wait", PIPELINE_ZRI, "7", "--json"}, {{"QEV_OUTPUT", "json"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(parsed(run.out), parsed(R"({"id":"j-1","state":"completed"})"));
    EXPECT_EQ(platform().count("GET", TEMPLATE_PATH), 0u);
    // A second run on the same harness: with --quiet a successful wait prints nothing, and the
    // exit code is left to tell the result.
    EXPECT_EQ(flow.run({"version", "wait", PIPELINE_ZRI, "7", "--quiet"}, {{"QEV_OUTPUT", "json"}}).out, "");
}

// The template says Stream-5.0 and the list stream-5.0, so the match ignores case and the notice
// uses the lower-case form. The list holds that id twice, first without dates, so the search must
// not settle for the first match. Times are cut to the day: 2024-01-02T03:04:05Z is printed as
// 2024-01-02.
TEST_F(VersionWait, TheDeprecatedEnvironmentIsNoticedInVerboseRuns) {
    platform().on("GET", VERSION_PATH, support::Reply::json(version("ready")));
    platform().on("GET", VERSION_PATH + "/jobs", support::Reply::json(jobs("completed")));
    platform().on("GET", TEMPLATE_PATH,
                  support::Reply::json(R"({"name":"t","latestVersion":{"runtimeEnvironment":"Stream-5.0"}})"));
    platform().on("GET", BASE + "/runtimeEnvironments",
                  support::Reply::json(R"({"results":[{"id":"stream-5.0"},)"
                                       R"({"id":"stream-5.0","deprecationPeriodAnnounced":"2024-01-02T03:04:05Z",)"
                                       R"("deprecationPeriodEnd":"2024-06-30T00:00:00Z"}]})"));
    const CommandRun run = flow.run({"version", "wait", PIPELINE_ZRI, "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The notice has to be the very start of the output, ahead of the wait's own lines. The
    // comparison stops before the guide's address, which is left unchecked.
    EXPECT_EQ(run.out.find("DEPRECATION: The stream-5.0 runtime environment has been deprecated as of 2024-01-02 and "
                           "support for this runtime will be discontinued after 2024-06-30\nPlease update to the "
                           "latest version using guide - "),
              0u)
        << run.out;
}

// State names are case-sensitive: Running is refused although running is in the list. That and a
// missing version end with 1, a version that is not a number or a malformed pipeline name with 3.
// The last check covers all the runs, since wait uses the same harness.
TEST_F(VersionWait, RefusalsBeforeAnyRequest) {
    EXPECT_EQ(wait({"--job-state", "Running"}).exitCode, 1);
    EXPECT_THAT(wait({"--job-state", "Running"}).err,
                HasSubstr("Parameter --job-state should be one of the following: "
                          "<clusterReady|starting|running|completed|failed|canceled>"));
    const CommandRun abc = flow.run({"version", "wait", PIPELINE_ZRI, "abc"});
    EXPECT_EQ(abc.exitCode, 3);
    EXPECT_EQ(flow.run({"version", "wait", "zri:x", "1"}).exitCode, 3);
    EXPECT_EQ(flow.run({"version", "wait", PIPELINE_ZRI}).exitCode, 1);
    EXPECT_TRUE(flow.serviceRequests().empty());
}

}  // namespace
