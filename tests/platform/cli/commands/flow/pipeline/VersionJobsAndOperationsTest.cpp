// `flow pipeline version job list|show` and `version operation list|show` in process against the fake platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace version_jobs_and_operations_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// The tests pass "3" as the version id on the command line, which has to match the end of this
// path.
const std::string VERSION = PIPELINE_PATH + "/versions/3";

// The three jobs go from well filled to nearly empty: job-1 has a creation time and an output
// catalog, job-22 adds input catalogs but has no creation time, and job-3 has only an id. The
// longer id of job-22 sets the width of the first column.
const char* const JOBS =
    R"({"nextPageToken":"p2","results":[)"
    R"({"id":"job-1","state":"running","executionMode":"timeSchedule","created":"2024-01-02T03:04:05Z",)"
    R"("highAvailability":false,"jobConfiguration":{"outputCatalog":{"baseVersion":4}}},)"
    R"({"id":"job-22","state":"completed","executionMode":"onDemand",)"
    R"("jobConfiguration":{"inputCatalogs":{"in":{"processingType":"changes","version":5}},"outputCatalog":{"baseVersion":4}}},)"
    R"({"id":"job-3"}]})";

// Unlike a fixture with a SetUp, this one scripts no replies, so each test registers the paths it
// needs before it calls run().
struct VersionJobsAndOperations : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    // The list is taken by value, so putting "version" in front changes only this copy.
    CommandRun run(std::vector<std::string> args) {
        args.insert(args.begin(), "version");
        return flow.run(args);
    }
};

TEST_F(VersionJobsAndOperations, JobList) {
    platform().on("GET", VERSION + "/jobs", support::Reply::json(JOBS));
    // The modes are translated for display: timeSchedule becomes "time", onDemand becomes "none",
    // and a missing mode stays blank. A column is ten characters wider than its longest value, so
    // job-22 with six characters gives an ID column of 16.
    EXPECT_EQ(run({"job", "list", PIPELINE_ZRI, "3"}).out,
              "ID              state              execution mode\n"
              "job-1           running            time\n"
              "job-22          completed          none\n"
              "job-3                              \n"
              "\n"
              "Use qev flow pipeline version job show <pipeline ZRI> <pipeline version ID> <job ID> to display more "
              "information about a job\n");
    // Quiet output is one id per line, without header or closing hint, so that scripts can read
    // it.
    EXPECT_EQ(run({"job", "list", PIPELINE_ZRI, "3", "--quiet"}).out, "job-1\njob-22\njob-3\n");
    // The service's "results" array comes out under the key "pipelineVersionJobs", and the job
    // that has only an id is kept.
    EXPECT_EQ(parsed(run({"job", "list", PIPELINE_ZRI, "3", "--json"}).out).at("pipelineVersionJobs").as_array().size(),
              3u);
    // The reply carries a page token, yet the last request has no query, so the token was not sent
    // back to ask for a further page.
    EXPECT_EQ(platform().requestsTo("GET", VERSION + "/jobs").back().query, "");
}

TEST_F(VersionJobsAndOperations, EmptyJobList) {
    // A reply without "results" counts as an empty list and not as an error.
    platform().on("GET", VERSION + "/jobs", support::Reply::json("{}"));
    // The header is still printed, but the closing hint is not. With no values to measure, the
    // first two columns shrink to the bare ten characters.
    EXPECT_EQ(run({"job", "list", PIPELINE_ZRI, "3"}).out, "ID        state     execution mode\n");
    EXPECT_EQ(run({"job", "list", PIPELINE_ZRI, "3", "--quiet"}).out, "");
    // JSON output keeps the key with an empty array, so a reader need not handle a missing key.
    EXPECT_EQ(parsed(run({"job", "list", PIPELINE_ZRI, "3", "--json"}).out), parsed(R"({"pipelineVersionJobs":[]})"));
    // Asking for one job of a version without jobs has its own message, different from the one for
    // an unknown id among existing jobs.
    const CommandRun none = run({"job", "show", PIPELINE_ZRI, "3", "job-1"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_THAT(none.err, HasSubstr("Pipeline version has no jobs"));
}

TEST_F(VersionJobsAndOperations, JobShow) {
    // Only the list path is scripted: show fetches the list and picks the job out by its id.
    platform().on("GET", VERSION + "/jobs", support::Reply::json(JOBS));
    EXPECT_EQ(run({"job", "show", PIPELINE_ZRI, "3", "job-1"}).out,
              "Details of the job-1 job:\n"
              "created                            2024-01-02T03:04:05Z\n"
              "state                              running\n"
              "highAvailability                   false\n"
              "execution mode                     time\n"
              "\n"
              "Output catalog:\n"
              "baseVersion                        4\n");
    // Fields missing from the reply, here the creation time and highAvailability, lose their whole
    // line, while catalog settings are indented under the catalog's name.
    EXPECT_EQ(run({"job", "show", PIPELINE_ZRI, "3", "job-22"}).out,
              "Details of the job-22 job:\n"
              "state                              completed\n"
              "execution mode                     none\n"
              "\n"
              "Input catalogs:\n"
              "in\n"
              "    processingType                     changes\n"
              "    version                            5\n"
              "\n"
              "Output catalog:\n"
              "baseVersion                        4\n");
    // The execution mode line is the exception: it is printed with an empty value when the job has
    // none.
    EXPECT_EQ(run({"job", "show", PIPELINE_ZRI, "3", "job-3"}).out,
              "Details of the job-3 job:\nexecution mode                     \n");
    EXPECT_EQ(run({"job", "show", PIPELINE_ZRI, "3", "job-1", "--quiet"}).out, "running\n");
    // Ids are compared with case, so JOB-1 does not find job-1.
    const CommandRun missing = run({"job", "show", PIPELINE_ZRI, "3", "JOB-1"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("No job for version was found for ID JOB-1"));
}

TEST_F(VersionJobsAndOperations, OperationListIsNewestFirstAndLeavesUndatedOut) {
    // The reply is deliberately out of order. o-2 and o-3 share a creation time, which tests the
    // order of ties, and o-undated has none at all.
    platform().on("GET", VERSION + "/operations",
                  support::Reply::json(
                      R"({"results":[)"
                      R"({"id":"o-1","requestType":"activate","state":"succeeded","created":"2024-01-01T00:00:00Z"},)"
                      R"({"id":"o-undated","requestType":"pause","state":"failed"},)"
                      R"({"id":"o-2","requestType":"pause","state":"accepted","created":"2024-02-01T00:00:00Z"},)"
                      R"({"id":"o-3","requestType":"resume","state":"failed","created":"2024-02-01T00:00:00Z"}]})"));
    // The newest come first, and the tie keeps the reply's order, o-2 before o-3. The undated
    // operation is dropped before the widths are worked out: the ID column is 16 wide, 13 more
    // than the three characters of "o-1".
    EXPECT_EQ(run({"operation", "list", PIPELINE_ZRI, "3"}).out,
              "ID              request type         state                 created\n"
              "o-2             pause                accepted              2024-02-01T00:00:00Z\n"
              "o-3             resume               failed                2024-02-01T00:00:00Z\n"
              "o-1             activate             succeeded             2024-01-01T00:00:00Z\n"
              "\n"
              "Use qev flow pipeline version operation show <pipeline ZRI> <pipeline version ID> <operation ID> to "
              "display more information about an operation\n");
    EXPECT_EQ(run({"operation", "list", PIPELINE_ZRI, "3", "--quiet"}).out, "o-2\no-3\no-1\n");
    // The undated operation is missing from the JSON as well: four came in and three go out.
    EXPECT_EQ(parsed(run({"operation", "list", PIPELINE_ZRI, "3", "--json"}).out).at("operations").as_array().size(),
              3u);
}

TEST_F(VersionJobsAndOperations, OperationShow) {
    // An operation has a path of its own, so unlike job show this needs no list.
    platform().on("GET", VERSION + "/operations/o-1",
                  support::Reply::json(R"({"id":"o-1","requestType":"upgrade","state":"failed","userId":"u-1",)"
                                       R"("message":"no room","options":{"highAvailability":false,"toVersionId":"4",)"
                                       R"("inputCatalogs":{"in":{"processingType":"reprocess","version":2}},)"
                                       R"("outputCatalog":{"baseVersion":9}}})"));
    // The entries under "options" are lifted to the top level, with plain values first and the
    // catalogs in blocks of their own. The message comes last, under its own heading.
    EXPECT_EQ(run({"operation", "show", PIPELINE_ZRI, "3", "o-1"}).out,
              "Details of the o-1 operation:\n"
              "requestType                        upgrade\n"
              "state                              failed\n"
              "userId                             u-1\n"
              "highAvailability                   false\n"
              "toVersionId                        4\n"
              "\n"
              "Input catalogs:\n"
              "in\n"
              "    processingType                     reprocess\n"
              "    version                            2\n"
              "\n"
              "Output catalog:\n"
              "baseVersion                        9\n"
              "\n"
              "Message:\n"
              "no room\n");
    EXPECT_EQ(run({"operation", "show", PIPELINE_ZRI, "3", "o-1", "--quiet"}).out, "failed\n");
    EXPECT_EQ(run({"operation", "show", "zri:bad", "3", "o-1"}).exitCode, 3);
    // The two good runs account for both requests; the one with the malformed ZRI added none here.
    EXPECT_EQ(platform().count("GET", VERSION + "/operations/o-1"), 2u);
}

}  // namespace

}  // namespace version_jobs_and_operations_test
