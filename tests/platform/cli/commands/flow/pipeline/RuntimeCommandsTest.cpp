// `flow pipeline environment list`, `profile list`, `snapshot list` and `snapshot show` in process against the fake
// platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// Checks four read commands by giving the fake platform a canned GET reply, running the command
// line through the shared harness and comparing the printed text character for character, column
// padding included. The tests then look at the recorded requests to see what was sent, or that
// nothing was sent at all. GoogleTest builds a new fixture for each test, so scripted replies and
// request counts do not carry over from one test to the next.
struct RuntimeCommands : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
};

// The first entry has a garbage collector without a name, which the table drops, leaving G1. The
// second has an empty profile list and lacks the collector list, description and overhead, so both
// lists show as <empty> while the plain fields stay blank.
const char* const ENVIRONMENTS =
    R"({"results":[{"id":"stream-6.0","displayName":"Stream 6","description":"streams",)"
    R"("availableResourceProfileIds":["small","large"],"availableGcProfiles":[{"id":"g1","name":"G1"},{"id":"x"}],)"
    R"("maxAdditionalOverheadMemory":0.1},)"
    R"({"id":"batch-3.0","displayName":"Batch","availableResourceProfileIds":[]}]})";

TEST_F(RuntimeCommands, EnvironmentListFiltersIgnoringCase) {
    platform().on("GET", BASE + "/runtimeEnvironments", support::Reply::json(ENVIRONMENTS));
    const std::string header =
        "ID             name         description     resource profiles     garbage collector     max overhead memory\n";
    // Trailing blanks are part of the expected text. ID and name are sized by their longest cell
    // plus 5: stream-6.0 has 10 characters, which gives 15, and Stream 6 has 8, which gives 13.
    EXPECT_EQ(flow.run({"environment", "list"}).out,
              header +
                  "stream-6.0     Stream 6     streams         small, large          G1                    0.1\n"
                  "batch-3.0      Batch                        <empty>               <empty>               \n");
    EXPECT_EQ(flow.run({"environment", "list", "STREAM", "--quiet"}).out, "stream-6.0\n");
    // The reply's results key becomes runtimeEnvironments. JSON keeps the empty profile list as a
    // list instead of the table's <empty>, and fields absent from the reply stay absent.
    const auto json = parsed(flow.run({"environment", "list", "batch", "--json"}).out);
    EXPECT_EQ(json, parsed(R"({"runtimeEnvironments":[{"availableResourceProfileIds":[],"displayName":"Batch",)"
                           R"("id":"batch-3.0"}]})"));
    // Without a match the header is still printed. ID and name have no cells to size them, so they
    // shrink to 0 + 5 = 5 characters, while the longer headers keep their width.
    EXPECT_EQ(flow.run({"environment", "list", "nothing"}).out,
              "ID   name description     resource profiles     garbage collector     max overhead memory\n");
    EXPECT_EQ(platform().requestsTo("GET", BASE + "/runtimeEnvironments").back().header("Accept").value_or(""),
              "application/json");
}

TEST_F(RuntimeCommands, ProfileListFiltersWithCase) {
    platform().on(
        "GET", BASE + "/resourceProfiles",
        support::Reply::json(
            R"({"availableResourceProfiles":[)"
            R"({"id":"mem","name":"Memory Intensive","cpuPerUnit":0.5,"memoryInGiBPerUnit":7.5,"diskInGiBPerUnit":20},)"
            R"({"id":"std","name":"Standard","cpuPerUnit":1,"memoryInGiBPerUnit":3.75}]})"));
    // The filter looks in the name, since the id mem does not contain Memory. Columns are as wide
    // as the longest cell plus 10, whatever the header's length: 3 + 10 = 13 for ID, 16 + 10 = 26
    // for name. The usage hint follows a blank line.
    EXPECT_EQ(
        flow.run({"profile", "list", "Memory"}).out,
        "ID           name                      CPU          memory       disc\n"
        "mem          Memory Intensive          0.5          7.5          20\n"
        "\n"
        "Use qev flow pipeline environment list to get supported resource profiles on a particular environment\n");
    // The same word in lower case finds nothing, so the padded columns fall to 10 characters and
    // the usage hint is left out.
    EXPECT_EQ(flow.run({"profile", "list", "memory"}).out, "ID        name      CPU       memory    disc\n");
    EXPECT_EQ(flow.run({"profile", "list", "--quiet"}).out, "mem\nstd\n");
    // The id is searched too: std does not occur in Standard. The missing disk size is omitted
    // from the JSON.
    EXPECT_EQ(parsed(flow.run({"profile", "list", "std", "--json"}).out),
              parsed(R"({"profiles":[{"id":"std","name":"Standard","cpuPerUnit":1.0,"memoryInGiBPerUnit":3.75}]})"));
}

TEST_F(RuntimeCommands, SnapshotListIsNewestFirst) {
    // The reply lists the older snapshot first, so the expected order can come only from sorting
    // on the creation time. It also carries a page token, to show that the command does not go on
    // to a second page.
    platform().on(
        "GET", PIPELINE_PATH + "/snapshots",
        support::Reply::json(
            R"({"nextPageToken":"more","results":[)"
            R"({"id":"s-old","created":"2024-01-01T00:00:00Z","jobId":"j1","templateId":"t1","versionId":"1"},)"
            R"({"id":"s-new","created":"2024-03-01T00:00:00Z","jobId":"j2","templateId":"t1","versionId":"2"}]})"));
    // The table shows the creation time without its seconds, unlike the output of snapshot show.
    EXPECT_EQ(
        flow.run({"snapshot", "list", PIPELINE_ZRI}).out,
        "ID                                      created                       job ID                                  "
        "template ID                             version ID                              \n"
        "s-new                                   2024-03-01T00:00Z             j2                                      "
        "t1                                      2                                       \n"
        "s-old                                   2024-01-01T00:00Z             j1                                      "
        "t1                                      1                                       \n"
        "\n"
        "Use qev flow pipeline snapshot show <pipeline ZRI> <snapshot ID> to display more information about a "
        "snapshot\n");
    EXPECT_EQ(flow.run({"snapshot", "list", PIPELINE_ZRI, "--quiet"}).out, "s-new\ns-old\n");
    EXPECT_EQ(platform().requestsTo("GET", PIPELINE_PATH + "/snapshots").back().query, "");
    // A malformed pipeline ZRI is refused before any request goes out, with exit code 3.
    const CommandRun bad = flow.run({"snapshot", "list", "zri:bad"});
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_THAT(bad.err, HasSubstr("requirement failed"));
    // Two requests belong to the two successful runs above, one for each. Following the page token
    // or sending the malformed ZRI would raise the count.
    EXPECT_EQ(platform().requestsTo("GET", PIPELINE_PATH + "/snapshots").size(), 2u);
}

TEST_F(RuntimeCommands, SnapshotShowEndsWithoutALineBreak) {
    platform().on("GET", PIPELINE_PATH + "/snapshots/s-1",
                  support::Reply::json(R"({"id":"s-1","created":"2024-03-01T00:00:00Z","jobId":"j2",)"
                                       R"("pipelineZri":"zri:ostrel:pipeline::org:p-1","region":"eu"})"));
    const CommandRun run = flow.run({"snapshot", "show", PIPELINE_ZRI, "s-1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The region row comes before pipelineZri although the reply has them the other way round. The
    // text stops after the last row, with no blank line or usage hint.
    EXPECT_EQ(run.out,
              "Details of the snapshot:\n"
              "ID                       s-1\n"
              "created                  2024-03-01T00:00:00Z\n"
              "jobId                    j2\n"
              "region                   eu\n"
              "pipelineZri              zri:ostrel:pipeline::org:p-1\n");
    // Quiet mode prints the creation time here, not the id as the list does.
    EXPECT_EQ(flow.run({"snapshot", "show", PIPELINE_ZRI, "s-1", "--quiet"}).out, "2024-03-01T00:00:00Z\n");
    // Leaving out the snapshot ID is a usage error with exit code 1.
    EXPECT_EQ(flow.run({"snapshot", "show", PIPELINE_ZRI}).exitCode, 1);
}

}  // namespace
