// `flow pipeline version list`, `show` and `delete` in process against the fake platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace version_list_show_delete_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

const std::string VERSIONS = PIPELINE_PATH + "/versions";

// The loggers are listed out of order (b.c before a) to show that the output sorts them. There is
// no highAvailability field, because show has to take that from the version's jobs.
const char* const VERSION =
    R"({"billingTag":"bt","bindings":{"catalogBindings":{"A":[{"zri":"x"},{"zri":"y"}],"BB":[{"zri":"z"}]}},)"
    R"("clusterConfiguration":{"workers":2,"workerUnits":1,"supervisorUnits":1},)"
    R"("loggingConfiguration":{"configuration":{"loggers":{"loggers":[{"level":"debug","name":"b.c"},{"level":"warn","name":"a"}],"root":{"level":"info"}}}},)"
    R"("name":"v","pipelineZri":"zri:ostrel:pipeline::org:p-1","templateZri":"zri:ostrel:pipeline::org:t-1",)"
    R"("templateVersionId":"9","state":"running","versionId":"3",)"
    R"("schedulerConfiguration":{"catalogTriggerOptions":"versionResolver"},)"
    R"("streamConfiguration":{"k":1},)"
    R"("runtimeConfiguration":{"type":"properties","value":"p=1"}})";

// No replies are scripted up front; each test registers the ones it needs before its first run().
struct VersionListShowDelete : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    CommandRun run(std::vector<std::string> args, const std::map<std::string, std::optional<std::string>>& env = {}) {
        args.insert(args.begin(), "version");
        return flow.run(args, env);
    }
};

TEST_F(VersionListShowDelete, ListIsInNumericOrder) {
    // The ids arrive as 2, 10, 9. Sorted as text in descending order they would give 9, 2, 10, so
    // only a numeric comparison yields the expected 10, 9, 2.
    platform().on("GET", VERSIONS,
                  support::Reply::json(R"({"results":[{"versionId":"2","name":"two","state":"ready"},)"
                                       R"({"versionId":"10","name":"ten"},{"versionId":"9","name":"nine"}]})"));
    // Missing fields leave blank cells. The header counts towards the width here: "version ID" has
    // ten characters and the column is 15 wide. The last column is padded too, hence the trailing
    // spaces.
    EXPECT_EQ(run({"list", PIPELINE_ZRI}).out,
              "version ID     name     state     created     modified     \n"
              "10             ten                                         \n"
              "9              nine                                        \n"
              "2              two      ready                              \n"
              "\n"
              "Use qev flow pipeline version show <pipeline ZRI> <pipeline version ID> to display more information "
              "about a flow pipeline version\n");
    EXPECT_EQ(run({"list", PIPELINE_ZRI, "--quiet"}).out, "10\n9\n2\n");
    EXPECT_EQ(platform().requestsTo("GET", VERSIONS).back().query, "");
    EXPECT_EQ(run({"list", "zri:bad"}).exitCode, 3);
}

TEST_F(VersionListShowDelete, ShowPrintsEveryBlock) {
    platform().on("GET", VERSIONS + "/3", support::Reply::json(VERSION));
    // The version itself says nothing about high availability; the true in both outputs below
    // comes from this job.
    platform().on("GET", VERSIONS + "/3/jobs",
                  support::Reply::json(R"({"results":[{"id":"j","state":"running","highAvailability":true}]})"));
    const CommandRun shown = run({"show", PIPELINE_ZRI, "3"}, {{"QEV_OUTPUT", "json"}});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // JSON output does not look up the template. Its path is scripted only further down, so this
    // run has to manage without it.
    EXPECT_EQ(platform().count("GET", TEMPLATE_PATH), 0u);
    EXPECT_EQ(parsed(shown.out).at("highAvailability"), true);
    // Clears the json setting from the run above, so that the next run, which passes no env,
    // prints the verbose form.
    flow.harness().env("QEV_OUTPUT", std::nullopt);
    platform().on("GET", TEMPLATE_PATH, support::Reply::json(R"({"name":"t"})"));
    const CommandRun verbose = run({"show", PIPELINE_ZRI, "3"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The service's catalogTriggerOptions value is shown as "data-change", the word that create
    // accepts for --schedule. Several ZRIs bound to one key are joined by a comma, keys are padded
    // to line up ("A " under "BB"), and the runtime text "p=1" is split into key and value.
    EXPECT_EQ(verbose.out,
              "Details of the v pipeline:\n"
              "ZRI                           zri:ostrel:pipeline::org:p-1\n"
              "version ID                    3\n"
              "template ZRI                  zri:ostrel:pipeline::org:t-1\n"
              "template version ID           9\n"
              "state                         running\n"
              "catalog bindings              \n"
              "    BB = z\n"
              "    A  = x,y\n"
              "cluster configuration         \n"
              "    supervisorUnits = 1\n"
              "    workerUnits     = 1\n"
              "    workers         = 2\n"
              "high availability             true\n"
              "stream configuration\n"
              "    parameter value\n"
              "    k         1\n"
              "billing tag                   bt\n"
              "scheduler configuration       data-change\n"
              "loggers configuration\n"
              "    logger     levels\n"
              "    a          warn\n"
              "    b.c        debug\n"
              "    root       info\n"
              "runtime configuration\n"
              "    p = 1\n");
    // Quiet prints just the state, so a script can poll it.
    EXPECT_EQ(run({"show", PIPELINE_ZRI, "3", "--quiet"}).out, "running\n");
}

TEST_F(VersionListShowDelete, ShowOfAVersionThatNeverRan) {
    platform().on("GET", VERSIONS + "/3", support::Reply::json(R"({"name":"v","versionId":"3","state":"ready"})"));
    // An empty job reply is no error for show, whereas "job show" refuses a version without jobs.
    platform().on("GET", VERSIONS + "/3/jobs", support::Reply::json("{}"));
    const CommandRun run1 = run({"show", PIPELINE_ZRI, "3"}, {{"QEV_OUTPUT", "json"}});
    ASSERT_EQ(run1.exitCode, 0) << run1.err;
    // Without jobs the field is still present and false, so readers of the JSON can count on it.
    EXPECT_EQ(parsed(run1.out).at("highAvailability"), false);
    const CommandRun verbose = run({"show", PIPELINE_ZRI, "3", "--quiet"});
    EXPECT_EQ(verbose.out, "ready\n");
}

TEST_F(VersionListShowDelete, DeleteWritesTheIdBack) {
    // Only the path ending in 7 is scripted, so the run with "007" succeeds only if the id is sent
    // without its leading zeros.
    platform().on("DELETE", VERSIONS + "/7", support::Reply::json("", 204));
    const CommandRun deleted = run({"delete", PIPELINE_ZRI, "007"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Pipeline version 7 has been deleted\n");
    // Quiet delete prints nothing at all, since there is no new id or state to report.
    EXPECT_EQ(run({"delete", PIPELINE_ZRI, "007", "--quiet"}).out, "");
    // An id that is not a number is refused, and the message repeats it.
    const CommandRun abc = run({"delete", PIPELINE_ZRI, "abc"});
    EXPECT_EQ(abc.exitCode, 3);
    EXPECT_THAT(abc.err, HasSubstr("abc"));
    // Accounts for the verbose and the quiet delete; the refused id added no request to this path.
    EXPECT_EQ(platform().count("DELETE", VERSIONS + "/7"), 2u);
}

}  // namespace

}  // namespace version_list_show_delete_test
