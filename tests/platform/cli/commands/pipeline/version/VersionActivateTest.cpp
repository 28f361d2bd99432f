// The pipeline version activate command in process against the scripted version-2 service: the schedule, the
// input catalogs, the stream-only options, the wait for the template, and the refusals that leave the service
// unchanged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "../PipelineFake.h"
#include "base/text/Text.h"
#include "support/TempDir.h"

namespace pipeline_version_activate_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the activate command through the fixture and judges each run by its exit code and printed
// text, the requests the scripted service recorded, and the pauses recorded. The fixture
// constructor scripts replies under which an activation succeeds; a test then replaces single
// replies, such as the template or the operation message, before it runs the command again.
// Records add up over several runs within a test unless clearRecords() is called, so counts such
// as writes() cover all runs since then. The path constants leave out the version prefix, which
// the expected call lists spell out as "/v2".
const std::string PIPELINE = std::string("/pipelines/") + P1;
const std::string VERSION = PIPELINE + "/versions/" + V1;
const std::string TEMPLATE = std::string("/templates/") + T1;
const std::string ACTIVATE = VERSION + "/operations/activate";
const std::string SCHEDULER = VERSION + "/scheduler-configuration";

// Comparing parsed values instead of text makes key order and spacing in a request body
// irrelevant. Malformed JSON throws, which fails the test that asked for it.
boost::json::value parsed(const std::string& text) {
    return boost::json::parse(text);
}

// The catalog ids are fixed at in1 and in2, so these are the ids a test may pass to
// --input-catalogs; x and in9 are refused because they are absent here.
std::string templateJson(const std::string& environment, const std::string& state) {
    return std::string(R"({"id":")") + T1 + R"(","runtimeEnvironment":")" + environment + R"(","state":")" + state +
           R"(","inputCatalogIds":["in1","in2"]})";
}

// googletest builds this fixture anew for each test, so the constructor's replies are in place
// again whatever an earlier test replaced.
class PipelineVersionActivate : public PipelineFake {
protected:
    // The version reply is used twice in a run: first for its template id, and after the
    // activation for the state that is printed. The version list matters only when a test names
    // the version as "last".
    PipelineVersionActivate() {
        platform().on("GET", v2(VERSION),
                      support::Reply::json(std::string(R"({"id":")") + V1 +
                                           R"(","state":"ready","pipelineTemplateId":")" + T1 + R"("})"));
        platform().on("GET", v2(PIPELINE + "/versions"),
                      support::Reply::json(std::string(R"([{"id":")") + V1 +
                                           R"(","versionNumber":3,"pipelineTemplateId":")" + T1 + R"("}])"));
        templateOf("batch-3");
        // An empty runtime list is enough for the command to go on; it is still asked for on the
        // way to an activation.
        platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"availableRuntimes":[]})"));
        platform().on("PUT", v2(SCHEDULER), support::Reply::json("{}"));
        answer("started");
    }
    // Replaces the earlier template reply. The default state "created" lets the command go on
    // without waiting.
    void templateOf(const std::string& environment, const std::string& state = "created") {
        platform().on("GET", v2(TEMPLATE), support::Reply::json(templateJson(environment, state)));
    }
    // The message is pasted into the JSON as it stands, so it must not hold quotes or backslashes.
    // The operation has already succeeded in this reply, which leaves nothing to poll for.
    void answer(const std::string& message) {
        platform().on("POST", v2(ACTIVATE),
                      support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"succeeded","message":")" +
                                           message + R"("})"));
    }
    // Options go after the two ids, so a test can add an option that takes several values without
    // swallowing the ids.
    std::vector<std::string> activate(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"pipeline", "version", "activate", P1, V1};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Counts the two requests that change something, the schedule and the activation. The result
    // is a running total since the records were last cleared.
    std::size_t writes() { return platform().count("PUT", v2(SCHEDULER)) + platform().count("POST", v2(ACTIVATE)); }
    // Takes the body of the latest activation, so it can be called after each of several runs.
    // Without a request it gives a JSON null, which makes a comparison with an expected object
    // fail cleanly.
    boost::json::value activation() {
        const auto posts = platform().requestsTo("POST", v2(ACTIVATE));
        return posts.empty() ? boost::json::value() : parsed(posts.back().body);
    }

    qev::test::TempDir dir_;
};

TEST_F(PipelineVersionActivate, SendsTheCatalogsAndPrintsTheOperationMessage) {
    const CommandRun result = run(activate({"--input-catalogs", "in1:changes:5:3", "in2:no_changes:7"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Pipeline version has been activated\nCurrent state: ready\nMessage: started\n");
    // The order is fixed: the version supplies the template id, the template and runtimes are
    // checked, and only then comes the activation. The version is read again afterwards because
    // the printed state must be the one after activation.
    EXPECT_THAT(pipelineCalls(), ElementsAre("GET /v2" + VERSION, "GET /v2" + TEMPLATE, "GET /v2/runtimeEnvironments",
                                             "POST /v2" + ACTIVATE, "GET /v2" + VERSION));
    // The value in1:changes:5:3 splits into id, processing type, version 5 and sinceVersion 3.
    // With three parts, as in in2:no_changes:7, sinceVersion is left out. The highAvailability
    // flag is sent even when it is false.
    EXPECT_EQ(activation(), parsed(R"({"highAvailability":false,"inputCatalogs":{)"
                                   R"("in1":{"processingType":"changes","version":5,"sinceVersion":3},)"
                                   R"("in2":{"processingType":"no_changes","version":7}}})"));
    EXPECT_TRUE(sleeps().empty());
    expectFreshIdentifiers();

    // Quiet output shortens the text to the state, but the activation is still sent. Without
    // --input-catalogs the key is missing from the body rather than sent as an empty object.
    EXPECT_EQ(run(activate({"--quiet"})).out, "ready\n");
    EXPECT_EQ(activation(), parsed(R"({"highAvailability":false})"));
    // The scripted version reply has no latestOperation, so the command must have merged the
    // operation into the version it prints.
    const auto json = parsed(run(activate({"--json"})).out).as_object();
    EXPECT_EQ(json.at("latestOperation").as_object().at("message"), "started");
    // The Message line is dropped altogether for these messages; "NuLL" shows that the word null
    // is recognised in mixed letter case.
    for (const std::string message : {"NuLL", ""}) {
        answer(message);
        EXPECT_EQ(run(activate()).out, "Pipeline version has been activated\nCurrent state: ready\n") << message;
    }
}

TEST_F(PipelineVersionActivate, WritesTheScheduleOfEachTypeBeforeTheActivation) {
    struct Case {
        std::vector<std::string> extra;
        std::string scheduler;
    };
    // The part after "time:" is the cron expression, and it stays one argument although it
    // contains spaces. Processing defaults to "changes" when it is not given. "none" still causes
    // a write, with an empty object as its body.
    const std::vector<Case> cases{
        {{"--schedule", "time:0 0 * * *"},
         R"({"timeTriggerOptions":{"cronJobExpression":"0 0 * * *","processingType":"changes"}})"},
        {{"--schedule=time:5 * * * *", "--processing", "force"},
         R"({"timeTriggerOptions":{"cronJobExpression":"5 * * * *","processingType":"force"}})"},
        {{"--schedule", "none"}, "{}"},
        {{"--schedule", "data-change"}, R"({"catalogTriggerOptions":"version_resolver"})"},
    };
    for (const auto& c : cases) {
        // Drops the recorded calls but keeps the scripted replies, so the call list and the first
        // PUT below belong to this case alone.
        platform().clearRecords();
        const CommandRun result = run(activate(c.extra));
        ASSERT_EQ(result.exitCode, 0) << c.scheduler << result.err;
        EXPECT_THAT(result.out, HasSubstr("WARNING: By using '--schedule' flag you may override the initial schedule "
                                          "configuration of the pipeline version"));
        // The schedule is written after all the checks have read what they need and before the
        // activation is requested.
        EXPECT_THAT(pipelineCalls(),
                    ElementsAre("GET /v2" + VERSION, "GET /v2" + TEMPLATE, "GET /v2/runtimeEnvironments",
                                "PUT /v2" + SCHEDULER, "POST /v2" + ACTIVATE, "GET /v2" + VERSION));
        EXPECT_EQ(parsed(platform().requestsTo("PUT", v2(SCHEDULER))[0].body), parsed(c.scheduler)) << c.scheduler;
    }
}

TEST_F(PipelineVersionActivate, ReadsTheCatalogsOfAJobFileAndIgnoresTheOtherValues) {
    // The file also holds an output catalog entry, which must not reach the request. The dashed
    // since-version in the file becomes sinceVersion in the body.
    const auto job = dir_.write("pipeline-job.conf",
                                "pipeline.job.catalog-versions { output-catalog.base-version = 1\n"
                                "input-catalogs { in1 { processing-type = reprocess, version = 4 }\n"
                                "in2 { processing-type = changes, since-version = 1, version = 2 } } }");
    // The template has no catalog named "other", yet the run succeeds: once a job file is among
    // the values, the rest are dropped before the catalogs are compared with the template.
    const CommandRun result = run(activate({"--input-catalogs", job.string(), "other:changes:1"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(activation(), parsed(R"({"highAvailability":false,"inputCatalogs":{)"
                                   R"("in1":{"processingType":"reprocess","version":4},)"
                                   R"("in2":{"processingType":"changes","version":2,"sinceVersion":1}}})"));
    // "last" in any letter case names the version with the highest number.
    platform().clearRecords();
    const CommandRun last = run({"pipeline", "version", "activate", P1, "LaSt"});
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(pipelineCalls().front(), "GET /v2" + PIPELINE + "/versions");
}

TEST_F(PipelineVersionActivate, SendsTheStreamOptionsOnAStreamTemplate) {
    templateOf("stream-4");
    // An empty --snapshot-id= counts as not given. With a real id it would clash with
    // --with-latest-checkpoint and be refused.
    const CommandRun result = run(activate({"--with-latest-checkpoint", "--high-availability", "--snapshot-id="}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(
        result.out,
        HasSubstr("WARNING: Using --high-availability flag introduces additional cost for the extra resources"));
    EXPECT_EQ(activation(), parsed(R"({"highAvailability":true,"useLatestCheckpoint":true})"));
    // With a snapshot alone, useLatestCheckpoint is absent from the body instead of being sent as
    // false.
    ASSERT_EQ(run(activate({"--snapshot-id", OP})).exitCode, 0);
    EXPECT_EQ(activation(), parsed(std::string(R"({"highAvailability":false,"snapshotId":")") + OP + R"("})"));
}

// Each refusal comes before the schedule is written or the activation requested.
TEST_F(PipelineVersionActivate, RefusesBeforeAnyWrite) {
    // Well-formed content with an unknown catalog, so the refusal can come only from the
    // comparison with the template. The other file does the reverse: in1 is known, and its
    // processing type is wrong.
    const auto unknownJob = dir_.write("job.conf",
                                       "pipeline.job.catalog-versions.input-catalogs { in9 { processing-type = "
                                       "no_changes, version = 1 } }");
    const auto badJob = dir_.write("bad-job.conf",
                                   "pipeline.job.catalog-versions.input-catalogs { in1 { processing-type = "
                                   "sometimes, version = 1 } }");
    // Exit code 1 goes with option values of the wrong form, such as in1:later:1 or weekly. Exit
    // code 3 goes with bad combinations, template mismatches, job file content and a snapshot id
    // that is no UUID.
    struct Case {
        std::string name;
        std::string environment;
        std::vector<std::string> extra;
        int exitCode;
        std::string err;
    };
    // Catalog mistakes are paired with a valid --schedule=none on purpose: a command that wrote
    // the schedule before checking the catalogs would leave a PUT behind, and the write count
    // would show it.
    const std::vector<Case> cases{
        {"processing without a time schedule",
         "batch-3",
         {"--processing", "force"},
         3,
         "ERROR: Parameter --processing is only applicable for the time-based schedule\n"},
        {"processing with another schedule",
         "batch-3",
         {"--processing=changes", "--schedule=none"},
         3,
         "ERROR: Parameter --processing is only applicable for the time-based schedule\n"},
        {"checkpoint on batch", "batch-3", {"--with-latest-checkpoint"}, 3, "ERROR: Cannot be used for Batch\n"},
        {"snapshot on batch", "batch-3", {"--snapshot-id", OP}, 3, "ERROR: Cannot be used for Batch\n"},
        {"both snapshot and checkpoint",
         "stream-4",
         {"--snapshot-id", OP, "--with-latest-checkpoint"},
         3,
         "ERROR: Cannot use both \"--snapshot-id\" and \"--with-latest-checkpoint\" at the same time\n"},
        {"schedule on stream",
         "stream-4",
         {"--schedule", "data-change"},
         3,
         "ERROR: Cannot change pipeline version scheduler configuration for streaming environment\n"},
        {"unknown environment", "spark-1", {}, 3, "ERROR: Unsupported environment type spark-1\n"},
        {"catalog the template lacks",
         "batch-3",
         {"--schedule=none", "--input-catalogs", "in1:changes:1", "x:changes:2"},
         3,
         "ERROR: Catalogs are different: Pipeline template config does not contain x\n"},
        {"catalog given twice",
         "batch-3",
         {"--schedule=none", "--input-catalogs", "in1:changes:1", "in1:reprocess:2"},
         3,
         "ERROR: Duplicate key in1\n"},
        {"job file catalog the template lacks",
         "batch-3",
         {"--schedule=none", "--input-catalogs", unknownJob.string()},
         3,
         "ERROR: Catalogs are different: Pipeline template config does not contain in9\n"},
        {"bad job file",
         "batch-3",
         {"--schedule=none", "--input-catalogs", badJob.string()},
         3,
         "Invalid processing-type: sometimes"},
        {"snapshot id no UUID", "stream-4", {"--snapshot-id", "snap-1"}, 3, "ERROR: Invalid UUID string: snap-1\n"},
        {"bad processing type", "batch-3", {"--input-catalogs", "in1:later:1"}, 1, "possible processing types"},
        {"bad catalog version",
         "batch-3",
         {"--input-catalogs", "in1:changes"},
         1,
         "Catalog version parameters should have the format"},
        {"bad schedule",
         "batch-3",
         {"--schedule", "weekly"},
         1,
         "Parameter --schedule should be one of the following values: data-change, time:cron-expression, or none"},
        {"bad processing",
         "batch-3",
         {"--schedule", "time:x", "--processing", "maybe"},
         1,
         "Parameter --processing should be one of the following values: changes or force"},
    };
    for (const auto& c : cases) {
        templateOf(c.environment);
        const CommandRun result = run(activate(c.extra));
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        // A text that begins with "ERROR: " is the whole expected error output. Other texts are
        // fragments, compared in lower case so that capitalisation does not matter.
        if (c.err.starts_with("ERROR: ")) {
            EXPECT_EQ(result.err, c.err) << c.name;
        } else {
            EXPECT_THAT(base::text::toLower(result.err), HasSubstr(base::text::toLower(c.err))) << c.name;
        }
        // The records are not cleared between cases, so one stray write also fails every case
        // after it.
        EXPECT_EQ(writes(), 0u) << c.name;
    }
}

TEST_F(PipelineVersionActivate, WaitsForTheTemplateToBeCreated) {
    // The handler holds its own copy of the pointer, so the service and the test look at the same
    // counter.
    auto reads = std::make_shared<int>(0);
    platform().on("GET", v2(TEMPLATE), [reads](const support::RecordedRequest&) {
        // The count goes up before the comparison: reads 1 and 2 answer "creating" and read 3
        // answers "created". Three reads have two pauses between them, hence the two 10000 ms
        // sleeps expected below.
        return support::Reply::json(templateJson("batch-3", ++*reads < 3 ? "creating" : "created"));
    });
    const CommandRun result = run(activate());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out,
                HasSubstr("WARNING: Waiting for pipeline template to be ready. This may take several minutes"));
    EXPECT_EQ(*reads, 3);
    EXPECT_EQ(sleeps(), (std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(10000))));

    templateOf("batch-3", "creation_failed");
    const CommandRun failed = run(activate());
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.err, std::string("ERROR: The pipeline template failed to initialize. Please check the pipeline "
                                      "template details.\nPipeline template ID: ") +
                              T1 + "\n");
    // A failed template ends the wait at once, so the total stays at the two pauses of the first
    // run.
    EXPECT_EQ(sleeps().size(), 2u);

    templateOf("batch-3", "creating");
    const CommandRun late = run(activate());
    EXPECT_EQ(late.exitCode, 3);
    EXPECT_EQ(
        late.err,
        "ERROR: The pipeline was not activated because the creation of the pipeline template hasn't finished yet. "
        "Please try again\n");
    // A template that never finishes is given up after 60 more pauses, 2 + 60 = 62. At 10000 ms
    // each, that is ten minutes of waiting.
    EXPECT_EQ(sleeps().size(), 62u);
    // The one write is the activation of the first run; neither the failed nor the late run got
    // that far.
    EXPECT_EQ(writes(), 1u);
}

}  // namespace

}  // namespace pipeline_version_activate_test
