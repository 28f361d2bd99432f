// `flow pipeline version create` in process against the fake platform: the body built from the command line and the
// template version, the runtime configuration forms, and the refusals that send nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace version_create_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// Ends in version 9, the same id create() puts on the command line. The two have to change
// together, or the command asks for a path that has no scripted reply.
const std::string TEMPLATE_VERSION = TEMPLATE_PATH + "/versions/9";
const std::string VERSIONS = PIPELINE_PATH + "/versions";

// The same reply comes back whatever is posted, so output checks against it say nothing about the
// request body; those go through sent(). Its version id 7 differs from the template version 9,
// which shows that the printed id is taken from the reply.
const std::string CREATED = R"({"bindings":{"catalogBindings":{"a":[{"zri":"c"}]}},"name":"v1",)"
                            R"("state":"ready","templateZri":"zri:ostrel:pipeline::org:t-1","templateVersionId":"9",)"
                            R"("versionId":"7"})";

// The environment name is spliced into the JSON without escaping, so it must not contain quotes or
// backslashes. The worker, worker unit and supervisor unit counts all differ (3, 2, 1), so a
// mix-up between them shows in the body.
std::string templateVersionIn(const std::string& environment) {
    return R"({"runtimeEnvironment":")" + environment +
           R"(","defaultClusterConfiguration":{"workerUnits":2,"workers":3,"supervisorUnits":1,)"
           R"("workerResourceProfileId":"wp-default","gcProfile":"gc-default"}})";
}

// SetUp scripts the replies for a successful create, create() runs the command line in process,
// and sent() reads back what reached the fake platform. GoogleTest builds a new fixture for each
// test, so scripted replies and request counts do not carry over from one test to the next.
struct VersionCreate : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    void SetUp() override { script("batch-2.1"); }
    // The empty environment list means there is no deprecation to announce, which lets tests
    // compare the whole output. A test can call on() again for one of these paths to put its own
    // reply in place, as the deprecation test does.
    void script(const std::string& environment) {
        platform().on("GET", TEMPLATE_VERSION, support::Reply::json(templateVersionIn(environment)));
        platform().on("GET", BASE + "/runtimeEnvironments", support::Reply::json(R"({"results":[]})"));
        platform().on("POST", VERSIONS, support::Reply::json(CREATED));
    }
    // The extra arguments go after the five positional ones, so a trailing list option cannot
    // swallow a positional. Pass an empty env to run without QEV_OUTPUT=verbose.
    CommandRun create(const std::string& bindings, std::vector<std::string> extra = {},
                      const std::map<std::string, std::optional<std::string>>& env = {{"QEV_OUTPUT", "verbose"}}) {
        std::vector<std::string> args{"version", "create", "v1", PIPELINE_ZRI, TEMPLATE_ZRI, "9", bindings};
        args.insert(args.end(), extra.begin(), extra.end());
        return flow.run(args, env);
    }
    // The body of the last create request; "" when none was sent.
    std::string sent() {
        // Tests call create() several times, so the last request is the one of interest. A refused
        // create sends nothing and would leave an earlier body here, so check the exit code before
        // relying on the result. The empty check is needed because back() on an empty vector is
        // undefined.
        const auto requests = platform().requestsTo("POST", VERSIONS);
        return requests.empty() ? "" : requests.back().body;
    }
    // Writes below the harness's home directory and returns the path in the form a command line
    // argument needs.
    std::string file(const std::string& name, const std::string& content) {
        return flow.harness().home().write(name, content).string();
    }
};

TEST_F(VersionCreate, BindingsAndClusterDefaultsFromTheTemplateVersion) {
    // A repeated key collects its values in order: a gets c1 and c2, b gets c3. The trailing comma
    // is accepted, whereas an empty pair in the middle, as in "a=c,,b=d", is refused.
    const CommandRun run = create("a=zri:c1,a=zri:c2,b=zri:c3,");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Pipeline version 7 has been created\n");
    // No cluster option was given, so 3 workers, 2 worker units and 1 supervisor unit come from
    // the template version. Its two profile ids are not copied into the body. The comparison is on
    // the exact text, so key order counts as well.
    EXPECT_EQ(sent(),
              R"({"bindings":{"catalogBindings":{"a":[{"zri":"zri:c1"},{"zri":"zri:c2"}],"b":[{"zri":"zri:c3"}]}},)"
              R"("clusterConfiguration":{"workers":3,"workerUnits":2,"supervisorUnits":1},"multiRegionEnabled":false,)"
              R"("name":"v1","templateZri":"zri:ostrel:pipeline::org:t-1","templateVersionId":"9"})");
    const auto posted = platform().requestsTo("POST", VERSIONS).back();
    EXPECT_THAT(posted.header("Content-Type").value_or(""), HasSubstr("application/json"));
    EXPECT_FALSE(posted.header("X-Request-ID").value_or("").empty());

    // Only the first "=" separates key from value: "a=x=y" binds a to "x=y". An empty value, as in
    // "b=", is accepted and sent as an empty zri.
    ASSERT_EQ(create("a=x=y,b=").exitCode, 0);
    EXPECT_THAT(sent(), HasSubstr(R"({"catalogBindings":{"a":[{"zri":"x=y"}],"b":[{"zri":""}]}})"));

    EXPECT_EQ(create("a=c", {"--quiet"}).out, "7\n");
    // Both sides are parsed first, so a difference in spacing alone does not fail the check.
    EXPECT_EQ(parsed(create("a=c", {"--json"}).out), parsed(CREATED));
    // Has to come after the plain text checks, since on a terminal the version id is printed in
    // bold.
    flow.harness().terminal(true);
    EXPECT_EQ(create("a=c").out, "Pipeline version " + bold("7") + " has been created\n");
}

TEST_F(VersionCreate, EveryOptionGoesIntoTheBody) {
    // Mixes the "--name value" and "--name=value" forms. The configuration options take several
    // arguments, up to the next option, and one argument may itself hold several pairs, like "b=2
    // c=3".
    const CommandRun run = create("in=zri:c1", {"--workers",
                                                "5",
                                                "--worker-units=4",
                                                "--supervisor-units",
                                                "2",
                                                "--worker-units-profile",
                                                "wp",
                                                "--supervisor-units-profile",
                                                "sp",
                                                "--garbage-collector-profile",
                                                "gc",
                                                "--worker-additional-overhead-memory",
                                                "0.5",
                                                "--supervisor-additional-overhead-memory",
                                                "0.25",
                                                "--billing-tag",
                                                "team,cost",
                                                "--multi-region",
                                                "--run-as",
                                                "zri:ostrel:account::org:app-1",
                                                "--schedule",
                                                "time:0 0 * * *",
                                                "--processing",
                                                "force",
                                                "--stream-config",
                                                "slots=2 flag=TRUE name='a b'",
                                                "--runtime-config",
                                                "a=1",
                                                "b=2 c=3",
                                                "--custom-runtime-config",
                                                "x=1",
                                                "y='q r'"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With each cluster value given, none of the template defaults (3 workers, 2 units) remain.
    // Stream values are typed: 2 becomes a number, TRUE becomes true and 'a b' loses its quotes,
    // and the keys come out sorted. Runtime pairs stay text, one per line, so y='q r' keeps its
    // quotes. The comma in the billing tag does not split it.
    EXPECT_EQ(sent(), R"({"billingTag":"team,cost","bindings":{"catalogBindings":{"in":[{"zri":"zri:c1"}]}},)"
                      R"("clusterConfiguration":{"workers":5,"workerResourceProfileId":"wp","workerUnits":4,)"
                      R"("workerAdditionalOverheadMemory":0.5,"supervisorResourceProfileId":"sp","supervisorUnits":2,)"
                      R"("supervisorAdditionalOverheadMemory":0.25,"gcProfile":"gc"},)"
                      R"("runtimeConfiguration":{"value":"a=1\nb=2\nc=3\n","type":"properties"},)"
                      R"("customRuntimeConfiguration":"x=1\ny='q r'\n","multiRegionEnabled":true,"name":"v1",)"
                      R"("runAsId":"zri:ostrel:account::org:app-1",)"
                      R"("schedulerConfiguration":{"timeTriggerOptions":{"cronJobExpression":"0 0 * * *",)"
                      R"("processingType":"force"}},"streamConfiguration":{"flag":true,"name":"a b","slots":2},)"
                      R"("templateZri":"zri:ostrel:pipeline::org:t-1","templateVersionId":"9"})");
}

TEST_F(VersionCreate, Schedules) {
    struct Case {
        std::vector<std::string> args;
        std::string scheduler;
    };
    // "none" sends an empty scheduler object instead of leaving the key out. For a time schedule
    // the "time:" prefix is cut off and the rest is the cron expression; without --processing the
    // type is "changes".
    for (const auto& c : std::vector<Case>{
             {{"--schedule", "none"}, R"("schedulerConfiguration":{})"},
             {{"--schedule", "data-change"}, R"("schedulerConfiguration":{"catalogTriggerOptions":"versionResolver"})"},
             {{"--schedule=time:5 * * * *"},
              R"("schedulerConfiguration":{"timeTriggerOptions":{"cronJobExpression":"5 * * * *",)"
              R"("processingType":"changes"}})"},
         }) {
        const CommandRun run = create("a=c", c.args);
        // Stops the test at the first failed create. Otherwise sent() could return the body of the
        // previous case and the next check would report a misleading difference.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(sent(), HasSubstr(c.scheduler));
    }
}

TEST_F(VersionCreate, RuntimeConfigurationFiles) {
    // The null and the nested array show that a JSON file is passed on as structured data and not
    // flattened into pairs.
    const std::string json = file("conf.json", R"({"k":"v","n":[1,null]})");
    // Covers the properties syntax: the comment line is dropped, spaces around "=" go, ":" works
    // as a separator, and a backslash at the line end joins the next line without its indent, so
    // long becomes "xy".
    const std::string properties = file("app.properties", "# comment\nb = 2\na:1\nlong=x\\\n  y\n");
    // Values that need escapes in a properties text keep them, so that the service reads what the file holds.
    const std::string escapes =
        file("escapes.properties", "dir=C:\\\\data\\\\in\nurl=http://x\nmy\\ key=v\ntwo=a\\nb\n");
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // An argument may be a file path or an inline pair such as "x=1". The runtime option wraps its
    // value with a type, while the custom option always sends properties text. That is why the
    // JSON file in the last case is read as one property: the first ":" splits it into key {"k"
    // and value "v","n":[1,null]}, written back with "=". In the escapes case the expected text is
    // JSON, so each backslash of the file appears twice.
    for (const auto& c : std::vector<Case>{
             {{"--runtime-config", json}, R"("runtimeConfiguration":{"value":{"k":"v","n":[1,null]},"type":"json"})"},
             {{"--runtime-config", properties},
              R"("runtimeConfiguration":{"value":"b=2\na=1\nlong=xy\n","type":"properties"})"},
             {{"--runtime-config", "x=1"}, R"("runtimeConfiguration":{"value":"x=1\n","type":"properties"})"},
             {{"--custom-runtime-config", escapes},
              R"("customRuntimeConfiguration":"dir=C:\\\\data\\\\in\nurl=http://x\nmy\\ key=v\ntwo=a\\nb\n")"},
             {{"--custom-runtime-config", properties}, R"("customRuntimeConfiguration":"b=2\na=1\nlong=xy\n")"},
             {{"--custom-runtime-config", json}, R"("customRuntimeConfiguration":"{\"k\"=\"v\",\"n\":[1,null]}\n")"},
         }) {
        const CommandRun run = create("a=c", c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(sent(), HasSubstr(c.expected));
    }
}

TEST_F(VersionCreate, RefusalsSendNothing) {
    // The home directory itself serves as a path that exists but is not a file.
    const std::string folder = flow.harness().home().path().string();
    // Well-formed JSON with an array at the top, so the refusal is about the shape and not about
    // the syntax.
    const std::string badJson = file("bad.json", "[1,2]");
    struct Case {
        std::string bindings;
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 goes with option values refused on their own, such as 0 workers or the schedule
    // "weekly"; code 3 goes with bindings, runtime configuration, duplicate stream keys and
    // options that do not fit together. So "--processing often" gives 1, but "--processing force"
    // without a time schedule gives 3. Where a message starts with a space, the text before it is
    // left open: an empty pair in the binding cases, a path in the directory case.
    for (const auto& c : std::vector<Case>{
             {"a=c,,b=d", {}, 3, " is not a valid key=value pair"},
             {"a", {}, 3, "a is not a valid key=value pair"},
             {"", {}, 3, " is not a valid key=value pair"},
             {"a=c", {"--runtime-config", "missing.properties"}, 3, "missing.properties does not exist"},
             {"a=c", {"--custom-runtime-config", folder}, 3, " is a directory. A file was expected"},
             {"a=c", {"--runtime-config", "a="}, 3, "\"a=\" is not valid key value data"},
             {"a=c", {"--runtime-config=-"}, 3, "Error parsing runtime configuration option(s)"},
             {"a=c", {"--runtime-config", badJson}, 3, "expected an object"},
             {"a=c",
              {"--processing", "force"},
              3,
              "Parameter --processing is only applicable for the time-based schedule"},
             {"a=c",
              {"--processing", "force", "--schedule", "data-change"},
              3,
              "Parameter --processing is only applicable for the time-based schedule"},
             {"a=c", {"--stream-config", "a=1", "a=2"}, 3, "Duplicate key a in --stream-config"},
             {"a=c", {"--workers", "0"}, 1, "Parameter --workers should be a positive integer (found 0)"},
             {"a=c",
              {"--worker-additional-overhead-memory", "-1"},
              1,
              "--worker-additional-overhead-memory parameter value should be non-negative"},
             {"a=c", {"--run-as", "app-1"}, 1, "requirement failed"},
             {"a=c", {"--schedule", "weekly"}, 1, "Parameter --schedule should be one of the following values"},
             {"a=c", {"--processing", "often"}, 1, "Parameter --processing should be one of the following values"},
             {"a=c", {"--stream-config", "novalue"}, 1, "\"novalue\" is not valid key value data"},
         }) {
        const CommandRun run = create(c.bindings, c.args);
        // A failed expectation does not end the loop, so the remaining cases still run; the
        // message in the output tells which case failed.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // One count after the loop covers the whole table. SetUp scripted a successful POST, so a
    // create that slipped through would be recorded here.
    EXPECT_EQ(platform().count("POST", VERSIONS), 0u);
}

TEST_F(VersionCreate, ChecksAgainstTheTemplateVersionAndItsNames) {
    // "p-1" is a bare id where a ZRI is expected. As a positional it exits with 3, while the same
    // kind of mistake in --run-as exits with 1.
    const CommandRun badPipeline =
        flow.run({"version", "create", "v1", "p-1", TEMPLATE_ZRI, "9", "a=c"}, {{"QEV_OUTPUT", "verbose"}});
    EXPECT_EQ(badPipeline.exitCode, 3);
    EXPECT_THAT(badPipeline.err, HasSubstr("requirement failed"));

    // Version 8 gets its own error reply, next to the good one for version 9. The output must
    // contain both the service's detail text and the command's own line naming the template and
    // version.
    platform().on("GET", TEMPLATE_PATH + "/versions/8",
                  support::Reply::json(R"({"title":"Not Found","status":404,"detail":"No such version"})", 404));
    const CommandRun missing =
        flow.run({"version", "create", "v1", PIPELINE_ZRI, TEMPLATE_ZRI, "8", "a=c"}, {{"QEV_OUTPUT", "verbose"}});
    EXPECT_EQ(missing.exitCode, 3) << missing.err;
    EXPECT_THAT(missing.err, HasSubstr("No such version"));
    EXPECT_THAT(missing.err,
                HasSubstr("Error getting pipeline template ZRI=zri:ostrel:pipeline::org:t-1 with version=8"));

    // Leaves out the bindings: v1, the two ZRIs and 9 make four parameters where five are
    // expected.
    const CommandRun fewer = flow.run({"version", "create", "v1", PIPELINE_ZRI, TEMPLATE_ZRI, "9"});
    EXPECT_EQ(fewer.exitCode, 1);
    EXPECT_THAT(fewer.err, HasSubstr("Expected 5 main parameters but found 4"));

    // A second harness with its own fake platform, so the streaming template version does not
    // disturb the batch one that SetUp scripted.
    FlowPipelineHarness stream;
    stream.platform().on("GET", TEMPLATE_VERSION, support::Reply::json(templateVersionIn("stream-6.0")));
    // Even "none" is refused for a streaming environment, so it is the presence of --schedule that
    // counts and not its value.
    for (const std::string schedule : {"none", "data-change"}) {
        const CommandRun run =
            stream.run({"version", "create", "v1", PIPELINE_ZRI, TEMPLATE_ZRI, "9", "a=c", "--schedule", schedule});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_THAT(run.err, HasSubstr("Cannot schedule pipeline version for streaming environment"));
    }
    EXPECT_EQ(platform().count("POST", VERSIONS), 0u);
    // Each harness records its own requests, so both platforms have to be checked.
    EXPECT_EQ(stream.platform().count("POST", VERSIONS), 0u);
}

TEST_F(VersionCreate, DeprecationNoticeOnlyForAVerboseDefault) {
    // Takes the place of the empty list from SetUp. The id is in upper case while the template
    // version says "batch-2.1", so the match must ignore case; the notice uses the spelling from
    // this list.
    platform().on("GET", BASE + "/runtimeEnvironments",
                  support::Reply::json(R"({"results":[{"id":"BATCH-2.1","deprecationPeriodAnnounced":)"
                                       R"("2026-01-05T10:00:00Z","deprecationPeriodEnd":"2026-07-01T00:00:00Z"}]})"));
    // The empty env leaves QEV_OUTPUT unset, so the run prints verbosely by default and not by
    // request.
    const CommandRun verbose = create("a=c", {}, {});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_THAT(verbose.out, HasSubstr("The BATCH-2.1 runtime environment has been deprecated as of 2026-01-05"));
    EXPECT_THAT(verbose.out, HasSubstr("Pipeline version 7 has been created\n"));
    EXPECT_EQ(platform().count("GET", BASE + "/runtimeEnvironments"), 1u);

    // The --quiet option hides the notice but not the lookup: the environment list is still
    // fetched, and the count goes from 1 to 2.
    EXPECT_EQ(create("a=c", {"--quiet"}, {}).out, "7\n");
    EXPECT_EQ(platform().count("GET", BASE + "/runtimeEnvironments"), 2u);

    // Quiet set through the environment variable skips the lookup altogether, so the count stays
    // at 2.
    EXPECT_EQ(create("a=c", {}, {{"QEV_OUTPUT", "quiet"}}).out, "7\n");
    EXPECT_EQ(platform().count("GET", BASE + "/runtimeEnvironments"), 2u);
}

}  // namespace

}  // namespace version_create_test
