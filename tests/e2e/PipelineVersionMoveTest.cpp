// The "pipeline move" and "pipeline version" commands of the shipped binary against the fake version-2 pipeline
// service: requests, outputs and refusals with their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace pipeline_version_move_test {

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Runs the shipped command-line binary as a child process and checks its exit code, its output and
// the requests that a fake platform held by the fixture recorded. A base fixture answers the
// service lookup with the fake's own address, so the pipeline requests that follow come back to
// it; a derived fixture adds a version and its template for copying and activating. Tests register
// their replies before running the command that needs them. Recorded requests add up over a test,
// so a count after a refused command also covers the successful runs before it.
const std::string P1 = "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a";
const std::string V1 = "11111111-2222-4333-8444-555555555555";
const std::string V2 = "21111111-2222-4333-8444-555555555555";
const std::string T1 = "f1111111-2222-4333-8444-555555555555";
const std::string OP = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";
// Built from P1, so it must stay below it: namespace-scope strings of one source file are
// initialized in the order of their definitions. TEMPLATE depends on T1 in the same way.
const std::string VERSIONS = "/pipelines/v2/pipelines/" + P1 + "/versions";
const std::string TEMPLATE = "/pipelines/v2/templates/" + T1;

class PipelineVersionMoveE2e : public ::testing::Test {
protected:
    // The lookup reply names a base URL that ends in /pipelines, without the version. The replies
    // are registered under /pipelines/v2/..., so the command is expected to add /v2 itself.
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.on("GET", "/lookup/v1/platform/apis/pipelines/v2",
                support::Reply::json(R"([{"api":"pipelines","version":"v2","baseURL":")" + url + R"(/pipelines"}])"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
        // Commands run with this folder as their working directory, so it has to exist before the
        // first run. The call does nothing when the folder is already there.
        fs::create_directories(work_.path());
    }

    // Starts a new process for each call, so nothing stays in memory between two commands of a
    // test; they share just the home folder, the config and the fake's recorded requests. The
    // config path comes from SetUp, so this can't be used before it.
    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir(work_.path().string());
        return runner.run(args);
    }
    support::FakePlatform& fake() { return service_.platform(); }

    // Members are destroyed in reverse order of declaration, so the fake service outlives both
    // folders and the config path.
    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    TempDir work_;
    std::string config_;
};

TEST_F(PipelineVersionMoveE2e, MoveSendsTheMigrationAndPrintsItsStatus) {
    const std::string path = "/pipelines/v2/pipelines/" + P1 + "/migration";
    fake().on("POST", path, support::Reply::json(R"({"status":"inProgress","target":"zri:ostrel::project:p-1"})"));
    const auto moved =
        qev({"pipeline", "move", P1, "--number-of-versions=2", "--target-project=zri:ostrel::project:p-1"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_EQ(moved.out, "Pipeline " + P1 + " has been migrated to the zri:ostrel::project:p-1 project\n");
    // The same move again, now with --quiet, prints the bare status from the reply instead of the
    // sentence. It is a real second request, which is why two POSTs are expected below.
    EXPECT_EQ(
        qev({"pipeline", "move", P1, "--number-of-versions=2", "--target-project=zri:ostrel::project:p-1", "--quiet"})
            .out,
        "inProgress\n");
    const auto posts = fake().requestsTo("POST", path);
    ASSERT_EQ(posts.size(), 2u);
    // The options travel in the query under other names than on the command line, and the colons
    // of the ZRI are percent-encoded: "::" becomes "%3A%3A".
    EXPECT_EQ(posts[0].query, "numberOfVersions=2&targetProjectZri=zri%3Aostrel%3A%3Aproject%3Ap-1");
    // 36 is the length of a UUID in text form, such as P1. A missing header becomes an empty
    // string, so it fails the comparison with size 0 instead of throwing.
    EXPECT_EQ(posts[0].header("X-Request-ID").value_or("").size(), 36u);

    const auto refused = qev({"pipeline", "move", P1, "--target-project=zri:ostrel::project:p-1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, ::testing::HasSubstr("The --number-of-versions parameter is required"));
    // A missing positional argument ends with 1, while the missing option above ends with 3. The
    // unchanged count of two POSTs then shows that neither refusal reached the migration endpoint.
    EXPECT_EQ(qev({"pipeline", "move"}).exitCode, 1);
    EXPECT_EQ(fake().requestsTo("POST", path).size(), 2u);
}

TEST_F(PipelineVersionMoveE2e, VersionListAndDelete) {
    const std::string versions = "/pipelines/v2/pipelines/" + P1 + "/versions";
    // The reply lists version 1 before version 2, the reverse of the order expected in the output,
    // so the test would notice a command that just passes the service's order on. The first entry
    // has no state, which the listing has to cope with.
    fake().on("GET", versions,
              support::Reply::json(R"([{"id":")" + V1 + R"(","versionNumber":1},{"id":")" + V2 +
                                   R"(","versionNumber":2,"state":"ready"}])"));
    fake().on("DELETE", versions + "/" + V2, support::Reply::json("", 204));
    const auto listed = qev({"pipeline", "version", "list", P1, "--quiet"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, V2 + "\n" + V1 + "\n");
    // The service answers a bare array, but the JSON output wraps it in an object under
    // "pipelineVersions", again with version 2 first.
    const auto json = boost::json::parse(qev({"pipeline", "version", "list", P1, "--json"}).out);
    EXPECT_EQ(json.at("pipelineVersions").as_array().at(0).at("id"), V2.c_str());

    // The word "last" has to be resolved to an id through the list: version number 2 is the
    // highest, so the DELETE goes to V2, the one version with a registered DELETE reply.
    const auto deleted = qev({"pipeline", "version", "delete", P1, "last"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Pipeline version " + V2 + " has been deleted\n");
    EXPECT_EQ(fake().count("DELETE", versions + "/" + V2), 1u);
    EXPECT_EQ(qev({"pipeline", "version", "delete", P1}).exitCode, 1);
}

TEST_F(PipelineVersionMoveE2e, PauseAndLogLevels) {
    const std::string version = "/pipelines/v2/pipelines/" + P1 + "/versions/" + V1;
    // V2 doubles as the template id here and as the operation id in the pause reply, so the roles
    // are told apart just by path and field.
    fake().on("GET", version,
              support::Reply::json(R"({"id":")" + V1 + R"(","state":"paused","pipelineTemplateId":")" + V2 + R"("})"));
    // The deprecation check of a verbose default format reads the template and the runtime environments.
    fake().on("GET", "/pipelines/v2/templates/" + V2, support::Reply::json(R"({"runtimeEnvironment":"stream-5"})"));
    fake().on("GET", "/pipelines/v2/runtimeEnvironments", support::Reply::json(R"({"availableRuntimes":[]})"));
    fake().on("POST", version + "/operations/pause",
              support::Reply::json(R"({"id":")" + V2 + R"(","state":"succeeded"})"));
    const auto paused = qev({"pipeline", "version", "pause", P1, V1, "--quiet"});
    ASSERT_EQ(paused.exitCode, 0) << paused.err;
    // The word printed is the version's state, "paused", and not the "succeeded" that the pause
    // operation answers.
    EXPECT_EQ(paused.out, "paused\n");

    fake().on("GET", version + "/logging-configuration",
              support::Reply::json(R"({"configuration":{"loggers":{"root":{"level":"warn"}}}})"));
    // The fake returns the body it was sent, so the output of the set command reflects what that
    // command wrote and not a fixed reply.
    fake().on("PUT", version + "/logging-configuration",
              [](const support::RecordedRequest& request) { return support::Reply::json(request.body); });
    EXPECT_EQ(qev({"pipeline", "version", "log", "level", "get", P1, V1, "--quiet"}).out, "root warn\n");
    // The level is given as "Error" and comes out as "error", so its case does not matter on
    // input.
    const auto set = qev({"pipeline", "version", "log", "level", "set", P1, V1, "--root=Error", "--quiet"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "root error\n");
    // "trace" is refused with 3 before anything is written: the count below stays at the single
    // PUT of the accepted level.
    EXPECT_EQ(qev({"pipeline", "version", "log", "level", "set", P1, V1, "--root=trace"}).exitCode, 3);
    EXPECT_EQ(fake().count("PUT", version + "/logging-configuration"), 1u);
}

// The version, its template and the runtime environments, for the commands that make and run versions.
class PipelineVersionCreateE2e : public PipelineVersionMoveE2e {
protected:
    // GoogleTest calls just the most derived SetUp, so the base one must be called by hand.
    // Without it the config path would be empty and the lookup would have no reply.
    void SetUp() override {
        PipelineVersionMoveE2e::SetUp();
        fake().on("GET", "/pipelines/v2/runtimeEnvironments", support::Reply::json(R"({"availableRuntimes":[]})"));
        // Two fields decide refusals in the tests below: "batch-3" makes --with-latest-checkpoint
        // inapplicable, and "in1" is the sole input catalog that an activation may name.
        fake().on(
            "GET", TEMPLATE,
            support::Reply::json(R"({"id":")" + T1 +
                                 R"(","runtimeEnvironment":"batch-3","state":"created","inputCatalogIds":["in1"]})"));
        fake().on("GET", VERSIONS + "/" + V1,
                  support::Reply::json(R"({"id":")" + V1 + R"(","name":"n","state":"ready","pipelineTemplateId":")" +
                                       T1 + R"(","inputCatalogs":{"in1":"zri:ostrel:data:::a"}})"));
    }
    // Counts the requests under /pipelines/ that are not GETs, since the start of the test. Reads
    // and requests to other paths don't count, so a refused command can read the version and its
    // template and still leave the number unchanged.
    std::size_t writes() {
        std::size_t count = 0;
        for (const auto& request : fake().requests()) {
            if (request.path.starts_with("/pipelines/") && request.method != "GET") ++count;
        }
        return count;
    }
};

TEST_F(PipelineVersionCreateE2e, CopyMakesAVersionWithTheLoggingOfTheExistingOne) {
    const std::string logging = R"({"configuration":{"loggers":{"root":{"level":"warn"}}}})";
    fake().on("GET", VERSIONS + "/" + V1 + "/logging-configuration", support::Reply::json(logging));
    fake().on("PUT", VERSIONS + "/" + V2 + "/logging-configuration", support::Reply::json(logging));
    // The new version gets the id V2 from this reply, so the logging configuration read from V1 is
    // expected to be put under V2.
    fake().on("POST", VERSIONS, support::Reply::json(R"({"id":")" + V2 + R"(","name":"n"})"));
    const auto copied = qev({"pipeline", "version", "copy", P1, V1, "--workers=3"});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(copied.out, "Pipeline version has been copied\nID: " + V2 + "\n");
    const auto posts = fake().requestsTo("POST", VERSIONS);
    ASSERT_EQ(posts.size(), 1u);
    const auto body = boost::json::parse(posts[0].body).as_object();
    EXPECT_EQ(body.at("name"), "n");
    // The existing version has no cluster configuration; the 3 comes from --workers, while the
    // name "n" is carried over from V1.
    EXPECT_EQ(body.at("clusterConfiguration").at("workers"), 3);
    EXPECT_EQ(posts[0].header("Content-Type").value_or(""), "application/json");
    const auto put = fake().requestsTo("PUT", VERSIONS + "/" + V2 + "/logging-configuration");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(boost::json::parse(put[0].body), boost::json::parse(logging));

    // Other input catalogs without a new JAR make nothing.
    fs::create_directories(work_.path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the command reads it. It names the catalog in7 where the existing version has in1.
    std::ofstream(work_.path() / "other.conf")
        << "pipeline.config { output-catalog.zri = \"zri:ostrel:data:::o\", input-catalogs.in7.zri = "
           "\"zri:ostrel:data:::b\" }";
    const auto refused = qev({"pipeline", "version", "copy", P1, V1, "--pipeline-config", "other.conf", "--quiet"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("pipeline-config has different input catalog keys from the existing one"));
    // Still the one POST of the successful copy above: the refused copy created nothing.
    EXPECT_EQ(fake().requestsTo("POST", VERSIONS).size(), 1u);
}

TEST_F(PipelineVersionCreateE2e, ActivateWritesTheScheduleAndRunsTheVersion) {
    const std::string version = VERSIONS + "/" + V1;
    fake().on("PUT", version + "/scheduler-configuration", support::Reply::json("{}"));
    fake().on("POST", version + "/operations/activate",
              support::Reply::json(R"({"id":")" + OP + R"(","state":"succeeded","message":"queued"})"));
    // The schedule loses its "time:" prefix and leaves "0 1 * * *" as the cron expression.
    // "in1:reprocess:9" splits into catalog, processing type and version.
    const auto activated = qev({"pipeline", "version", "activate", P1, V1, "--schedule", "time:0 1 * * *",
                                "--input-catalogs", "in1:reprocess:9"});
    ASSERT_EQ(activated.exitCode, 0) << activated.err;
    // The state comes from the version's GET, "ready", and not from the operation's "succeeded";
    // the message is the operation's own.
    EXPECT_THAT(activated.out,
                HasSubstr("Pipeline version has been activated\nCurrent state: ready\nMessage: queued\n"));
    const auto schedule = fake().requestsTo("PUT", version + "/scheduler-configuration");
    ASSERT_EQ(schedule.size(), 1u);
    // No --processing is given, so "changes" is the default written with a time schedule.
    // Comparing parsed values keeps key order and spacing out of the check.
    EXPECT_EQ(
        boost::json::parse(schedule[0].body),
        boost::json::parse(R"({"timeTriggerOptions":{"cronJobExpression":"0 1 * * *","processingType":"changes"}})"));
    const auto posts = fake().requestsTo("POST", version + "/operations/activate");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(boost::json::parse(posts[0].body),
              boost::json::parse(
                  R"({"highAvailability":false,"inputCatalogs":{"in1":{"processingType":"reprocess","version":9}}})"));

    // A catalog the template does not list writes no schedule.
    const auto refused =
        qev({"pipeline", "version", "activate", P1, V1, "--schedule", "none", "--input-catalogs", "in2:changes:1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Catalogs are different: Pipeline template config does not contain in2"));
    // The two writes are the schedule and the activation of the first command. The refused one
    // added none, so its catalogs are checked before the schedule is touched.
    EXPECT_EQ(writes(), 2u);
}

TEST_F(PipelineVersionCreateE2e, CreateRefusesBadInputWithItsExitCode) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // Rows with two faults also fix the order of the checks: with both --workers=-2 and a missing
    // file, the workers message wins and the exit code is 1, and a bad template id is reported
    // ahead of the missing file.
    for (const auto& c : std::vector<Case>{
             {{"pipeline", "version", "create", "n", P1, T1}, 1, ""},
             {{"pipeline", "version", "create", "n", P1, T1, "missing.conf", "--workers=-2"},
              1,
              "Parameter --workers should be positive (found -2)"},
             {{"pipeline", "version", "create", "n", P1, T1, "missing.conf"}, 3, "missing.conf doesn't exist"},
             {{"pipeline", "version", "create", "n", P1, "t-1", "missing.conf"}, 3, "Invalid UUID string: t-1"},
             {{"pipeline", "version", "activate", P1, V1, "--processing", "force"},
              3,
              "Parameter --processing is only applicable for the time-based schedule"},
             {{"pipeline", "version", "activate", P1, V1, "--with-latest-checkpoint"}, 3, "Cannot be used for Batch"},
         }) {
        const auto result = qev(c.args);
        // The third argument, "create" or "activate", labels a failure, so a row needs at least
        // three arguments.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[2] << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.err));
    }
    // Checked once after the loop, because the rows share one fake: none of them may have written
    // anything.
    EXPECT_EQ(writes(), 0u);
}

}  // namespace

}  // namespace pipeline_version_move_test
