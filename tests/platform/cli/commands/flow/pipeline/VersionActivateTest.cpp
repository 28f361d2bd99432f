// `flow pipeline version activate` in process against the fake platform: the checks before anything is written, the
// template readiness wait, the schedule and the operation request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"
#include "support/TempDir.h"

namespace flow_version_activate_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using std::chrono::milliseconds;
using ::testing::HasSubstr;

// Follows the activation of a pipeline version from option checks, through reading the version and
// its template, to the schedule PUT and the operation POST. That order is what most of these tests
// protect: bad options must stop the command before any request, and a refused activation must not
// have changed the schedule. The fixture scripts a successful activation, while tests that count
// polls or vary the template build a separate harness for each case. Request bodies are compared
// as exact text, so the order of their fields matters too.
const std::string VERSION = PIPELINE_PATH + "/versions/3";
// The 9 has to agree with the versionId in templateWith. This path is polled while the template's
// latest version is unfinished.
const std::string TEMPLATE_VERSION = TEMPLATE_PATH + "/versions/9";

// The environment name decides whether the template counts as batch or streaming. The input ports
// a and b are the catalogs an activation may name; other names are refused.
std::string templateWith(const std::string& environment, const std::string& state = "created") {
    return R"({"name":"t","latestVersion":{"runtimeEnvironment":")" + environment + R"(","state":")" + state +
           R"(","templateZri":"zri:ostrel:pipeline::org:t-1","versionId":"9",)"
           R"("ports":{"catalogPorts":{"inputs":["a","b"],"outputs":["out"]}}}})";
}

struct VersionActivate : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    // Scripts the replies for a complete activation. The version's state and its latest
    // operation's message supply the last two lines of the verbose output. The environment list is
    // empty, so the kind of environment has to come from the name passed in.
    void script(const std::string& environment, const std::string& state = "created") {
        platform().on("GET", VERSION,
                      support::Reply::json(R"({"name":"v","versionId":"3","state":"running",)"
                                           R"("templateZri":"zri:ostrel:pipeline::org:t-1",)"
                                           R"("latestOperation":{"requestType":"activate","message":"done"}})"));
        platform().on("GET", TEMPLATE_PATH, support::Reply::json(templateWith(environment, state)));
        platform().on("GET", BASE + "/runtimeEnvironments", support::Reply::json(R"({"results":[]})"));
        platform().on("PUT", VERSION + "/schedulerconfiguration", support::Reply::json("{}"));
        platform().on("POST", VERSION + "/operations",
                      support::Reply::json(R"({"id":"o-1","requestType":"activate","state":"succeeded"})"));
    }
    // The version number is the 3 in the scripted path. Extra options follow the positional
    // arguments.
    CommandRun activate(std::vector<std::string> extra) {
        std::vector<std::string> args{"version", "activate", PIPELINE_ZRI, "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        return flow.run(args, {{"QEV_OUTPUT", "verbose"}});
    }
    // Returns the bodies in the order the requests were made. Callers take back(), which is
    // undefined on an empty list, so they first assert that the command succeeded.
    std::vector<std::string> bodies(const std::string& method, const std::string& path) {
        std::vector<std::string> out;
        for (const auto& request : platform().requestsTo(method, path)) out.push_back(request.body);
        return out;
    }
};

TEST_F(VersionActivate, SchedulesAndActivatesABatchVersion) {
    script("batch-2.1");
    struct Case {
        std::vector<std::string> args;
        std::string schedule;
    };
    // For a time schedule, the text after the first colon is the cron expression, and processing
    // defaults to changes: time:0 0 * * * gives the expression 0 0 * * *. A data-change schedule
    // has a different trigger object, and none sends an empty object, which still counts as a
    // write. The option is accepted with a blank or an equals sign.
    for (const auto& c : std::vector<Case>{
             {{"--schedule", "time:0 0 * * *"},
              R"({"timeTriggerOptions":{"cronJobExpression":"0 0 * * *","processingType":"changes"}})"},
             {{"--schedule=time:0 4 * * *", "--processing", "force"},
              R"({"timeTriggerOptions":{"cronJobExpression":"0 4 * * *","processingType":"force"}})"},
             {{"--schedule", "data-change"}, R"({"catalogTriggerOptions":"versionResolver"})"},
             {{"--schedule", "none"}, "{}"},
         }) {
        const CommandRun run = activate(c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Using --schedule brings a warning, since it may replace the schedule set earlier.
        EXPECT_EQ(run.out,
                  "WARNING: By using '--schedule' flag you may override the initial schedule configuration of the "
                  "pipeline version\n"
                  "Pipeline version has been activated\nCurrent state: running\nMessage: done\n");
        // The last PUT belongs to this case because the command has just succeeded on the shared
        // platform.
        EXPECT_EQ(bodies("PUT", VERSION + "/schedulerconfiguration").back(), c.schedule);
    }
    EXPECT_EQ(bodies("POST", VERSION + "/operations").back(),
              R"({"highAvailability":false,"useLatestCheckpoint":false,"requestType":"activate"})");
    // The template's reply already says created, so no poll of its version is needed.
    EXPECT_EQ(platform().count("GET", TEMPLATE_VERSION), 0u);
    // Quiet mode prints the state alone. This run also shows that activation works without a
    // schedule option.
    EXPECT_EQ(activate({"--quiet"}).out, "running\n");
}

TEST_F(VersionActivate, InputCatalogsAndStreamOptions) {
    script("stream-6.0");
    // An entry reads catalog, processing type, version and optionally the version to start from:
    // b:changes:7:3 means version 7 with sinceVersion 3. The blank snapshot id counts as not
    // given; otherwise it would clash with --with-latest-checkpoint.
    const CommandRun run = activate({"--input-catalogs", "a:reprocess:5", "b:changes:7:3",
                                     "--snapshot-id=", "--with-latest-checkpoint", "--high-availability"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Position 0 means that the cost warning comes before all other output.
    EXPECT_EQ(
        run.out.find("WARNING: Using --high-availability flag introduces additional cost for the extra resources\n"),
        0u);
    EXPECT_EQ(bodies("POST", VERSION + "/operations").back(),
              R"({"highAvailability":true,"useLatestCheckpoint":true,"inputCatalogs":{)"
              R"("a":{"processingType":"reprocess","version":5},)"
              R"("b":{"processingType":"changes","version":7,"sinceVersion":3}},"requestType":"activate"})");
    // With a real value and no checkpoint flag, the snapshot id is passed on in the operation.
    ASSERT_EQ(activate({"--snapshot-id", "s-1"}).exitCode, 0);
    EXPECT_THAT(bodies("POST", VERSION + "/operations").back(), HasSubstr(R"("snapshotId":"s-1")"));
}

TEST_F(VersionActivate, ReadsTheCatalogsOfAJobFileAndIgnoresTheOtherValues) {
    script("stream-6.0");
    qev::test::TempDir dir;
    // A job file can replace the entries on the command line. Catalog c is not among the
    // template's inputs a and b, which makes this file fail.
    const auto job = dir.write("pipeline-job.conf",
                               "pipeline.job.catalog-versions { output-catalog.base-version = 1\n"
                               "input-catalogs { a { processing-type = reprocess, version = 4 }\n"
                               "b { processing-type = changes, since-version = 1, version = 2 }\n"
                               "c { processing-type = no_changes, version = 3 } } }");
    const CommandRun run = activate({"--input-catalogs", job.string(), "x:changes:1"});
    ASSERT_EQ(run.exitCode, 3) << run.err;
    // The error names c and not x, which is unknown to the template as well. That shows that the
    // values after a job file are not read.
    EXPECT_THAT(run.err, HasSubstr("Pipeline template latest version config does not contain c"));
    EXPECT_EQ(platform().count("POST", VERSION + "/operations"), 0u);

    // The same file without c, so that it matches the template's inputs.
    const auto known = dir.write("known-job.conf",
                                 "pipeline.job.catalog-versions { output-catalog.base-version = 1\n"
                                 "input-catalogs { a { processing-type = no_changes, version = 4 }\n"
                                 "b { processing-type = changes, since-version = 1, version = 2 } } }");
    const CommandRun activated = activate({"--input-catalogs", known.string(), "x:changes:1"});
    ASSERT_EQ(activated.exitCode, 0) << activated.err;
    // The file's spelling is turned into that of the service: no_changes becomes noChanges and
    // since-version becomes sinceVersion. The output catalog's base version is not sent.
    EXPECT_EQ(bodies("POST", VERSION + "/operations").back(),
              R"({"highAvailability":false,"useLatestCheckpoint":false,"inputCatalogs":{)"
              R"("a":{"processingType":"noChanges","version":4},)"
              R"("b":{"processingType":"changes","version":2,"sinceVersion":1}},"requestType":"activate"})");
}

TEST_F(VersionActivate, RefusedRequestsLeaveTheScheduleAlone) {
    struct Case {
        const char* environment;
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // These options are well formed and fail only when compared with the template. The first two
    // also ask for schedule none: if the schedule were written before the catalogs are checked, a
    // refused activation would already have cleared it. High availability and checkpoints are
    // refused for batch, a schedule for streaming, and a name of neither kind is refused outright.
    for (const auto& c : std::vector<Case>{
             {"batch-2.1",
              {"--schedule", "none", "--input-catalogs", "c:changes:1"},
              3,
              "Catalogs are different: Pipeline template latest version config does not contain c"},
             {"batch-2.1",
              {"--schedule", "none", "--input-catalogs", "a:changes:1", "a:noChanges:2"},
              3,
              "The input catalog a is given more than once"},
             {"batch-2.1", {"--high-availability"}, 3, "Cannot be used for Batch"},
             {"batch-2.1", {"--with-latest-checkpoint"}, 3, "Cannot be used for Batch"},
             {"stream-6.0",
              {"--schedule", "none"},
              3,
              "Cannot change pipeline version scheduler configuration for streaming environment"},
             {"flink-1", {}, 3, "Unsupported environment type flink-1"},
         }) {
        // A new harness per case keeps the request check below to the requests of that case.
        FlowPipelineHarness fresh;
        // The version's template ZRI is simply t, and the template reply is scripted under the
        // path built from it.
        fresh.platform().on("GET", VERSION, support::Reply::json(R"({"name":"v","versionId":"3","templateZri":"t"})"));
        fresh.platform().on("GET", BASE + "/templates/t", support::Reply::json(templateWith(c.environment)));
        std::vector<std::string> args{"version", "activate", PIPELINE_ZRI, "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun run = fresh.run(args, {{"QEV_OUTPUT", "json"}});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // Reading is allowed, writing is not: a schedule PUT or an operation POST would fail here.
        for (const auto& request : fresh.serviceRequests()) EXPECT_EQ(request.method, "GET") << c.message;
    }
}

TEST_F(VersionActivate, OptionChecksComeBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Options that do not go together end with exit code 3, values that cannot be read with 1. The
    // value time:1 gets past the schedule check, so the error is about the processing type later.
    // The catalog entries fail on a missing version, an unknown processing type and a version that
    // is not a number.
    for (const auto& c : std::vector<Case>{
             {{"--processing", "changes"}, 3, "Parameter --processing is only applicable for the time-based schedule"},
             {{"--processing", "changes", "--schedule", "data-change"}, 3, "only applicable"},
             {{"--snapshot-id", "s", "--with-latest-checkpoint"},
              3,
              "Cannot use both \"--snapshot-id\" and \"--with-latest-checkpoint\" at the same time"},
             {{"--schedule", "weekly"},
              1,
              "Parameter --schedule should be one of the following values: data-change, time:cron-expression, or none"},
             {{"--schedule", "time:1", "--processing", "later"},
              1,
              "should be one of the following values: changes or force"},
             {{"--input-catalogs", "a:changes"}, 1, "Catalog version parameters should have the format"},
             {{"--input-catalogs", "a:all:1"},
              1,
              "Possible processing types are changes, reprocess or noChanges, found all"},
             {{"--input-catalogs", "a:changes:x"}, 1, "Cannot parse --input-catalogs parameter. "},
         }) {
        const CommandRun run = activate(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // Checked once after the loop, because all cases ran on the same harness and a request by any
    // of them would be recorded.
    EXPECT_TRUE(flow.serviceRequests().empty());
}

TEST_F(VersionActivate, WaitsForTheTemplateToBeReady) {
    struct Case {
        // State of the latest version inside the template reply; it decides whether polling
        // starts.
        std::string state;
        // Replies for the polls of the template version, given in order.
        std::vector<std::string> polls;
        int exitCode;
        std::string message;
        // Expected number of polls, which is also the expected number of waits.
        std::size_t fetches;
    };
    // The first case becomes ready on its second poll. A failed template is refused with no poll,
    // even though a poll would have answered created. The last case stays in creating and is given
    // up after 60 polls, that is 60 x 10 = 600 seconds.
    for (const auto& c : std::vector<Case>{
             {"creating", {R"({"state":"creating"})", R"({"state":"created"})"}, 0, "", 2},
             {"creationFailed",
              {R"({"state":"created"})"},
              3,
              "The pipeline template failed to initialize. Please check the pipeline template details\nPipeline "
              "template ID: zri:ostrel:pipeline::org:t-1",
              0},
             {"creating",
              {R"({"state":"creating"})"},
              3,
              "The pipeline was not activated because the creation of the pipeline template hasn't finished yet",
              60},
         }) {
        FlowPipelineHarness fresh;
        fresh.platform().on(
            "GET", VERSION,
            support::Reply::json(R"({"name":"v","versionId":"3","templateZri":"zri:ostrel:pipeline::org:t-1"})"));
        // This reply does not change during the wait. Progress shows up on the version's own path,
        // scripted next.
        fresh.platform().on("GET", TEMPLATE_PATH, support::Reply::json(templateWith("batch-2.1", c.state)));
        fresh.platform().on("GET", TEMPLATE_VERSION, inTurn(c.polls));
        fresh.platform().on("POST", VERSION + "/operations",
                            support::Reply::json(R"({"id":"o-1","requestType":"activate","state":"succeeded"})"));
        const CommandRun run = fresh.run({"version", "activate", PIPELINE_ZRI, "3"}, {{"QEV_OUTPUT", "json"}});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.state << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(fresh.platform().count("GET", TEMPLATE_VERSION), c.fetches);
        // Builds a list of as many 10 second waits as there were polls, so the command has to
        // sleep before each one. With no polls the list is empty.
        EXPECT_EQ(fresh.clock().sleeps(), std::vector<milliseconds>(c.fetches, milliseconds(10000)));
    }
}

TEST_F(VersionActivate, ATemplateWithoutVersionsIsRefused) {
    platform().on("GET", VERSION, support::Reply::json(R"({"name":"v","templateZri":"zri:ostrel:pipeline::org:t-1"})"));
    // The template exists but has no latestVersion, so there is no environment or state to go by.
    // The command stops with an error of its own instead of treating the gap as an unfinished
    // template.
    platform().on("GET", TEMPLATE_PATH, support::Reply::json(R"({"name":"t"})"));
    const CommandRun run = activate({});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("No pipeline template versions available"));
}

}  // namespace

}  // namespace flow_version_activate_test
