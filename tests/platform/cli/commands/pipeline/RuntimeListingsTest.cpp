// The environment, profile and snapshot commands of the pipeline group in process against the scripted service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "PipelineFake.h"
#include "platform/cli/commands/pipeline/snapshot/List.h"

namespace runtime_listings_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;

class RuntimeListings : public PipelineFake {};

std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

TEST_F(RuntimeListings, EnvironmentListFiltersInAnyLetterCase) {
    platform().on(
        "GET", v2("/runtimeEnvironments"),
        support::Reply::json(R"({"availableRuntimes":[)"
                             R"({"id":"stream-5.1","displayName":"Stream 5","description":"flink",)"
                             R"("availableResourceProfileIds":["small","large"],)"
                             R"("availableGcProfiles":[{"id":"g","name":"G1"}],"maxAdditionalOverheadMemory":1.5},)"
                             R"({"id":"batch-3.0","displayName":"Batch","description":"STREAMless"},)"
                             R"({"id":"batch-4.0"}]})"));
    const std::string header = pad("ID", 15) + pad("name", 13) + pad("description", 16) + pad("resource profiles", 22) +
                               pad("garbage collector", 22) + "max overhead memory\n";
    EXPECT_EQ(run({"pipeline", "environment", "list", "STREAM"}).out,
              header + pad("stream-5.1", 15) + pad("Stream 5", 13) + pad("flink", 16) + pad("small, large", 22) +
                  pad("G1", 22) + "1.5\n" + pad("batch-3.0", 15) + pad("Batch", 13) + pad("STREAMless", 16) +
                  pad("<empty>", 22) + pad("<empty>", 22) + "\n");
    EXPECT_EQ(run({"pipeline", "environment", "list", "--quiet"}).out, "stream-5.1\nbatch-3.0\nbatch-4.0\n");
    EXPECT_EQ(run({"pipeline", "environment", "list", "none", "--json"}).out, "{\"runtimeEnvironments\": []}\n");
    EXPECT_EQ(run({"pipeline", "environment", "list", "--scope=x"}).exitCode, 1);
    expectFreshIdentifiers();
}

TEST_F(RuntimeListings, ProfileListFiltersCaseSensitively) {
    platform().on(
        "GET", v2("/resourceProfiles"),
        support::Reply::json(R"({"availableResourceProfiles":[)"
                             R"({"id":"mem","name":"Memory Intensive","cpuPerUnit":1.0,"memoryInGiBPerUnit":8,)"
                             R"("diskInGiBPerUnit":50},{"id":"cpu","name":"Compute"}]})"));
    EXPECT_EQ(run({"pipeline", "profile", "list", "memory"}).out,
              pad("ID", 10) + pad("name", 10) + pad("CPU", 10) + pad("memory", 10) + "disc\n");
    EXPECT_EQ(run({"pipeline", "profile", "list", "Memory"}).out,
              pad("ID", 13) + pad("name", 26) + pad("CPU", 13) + pad("memory", 13) + "disc\n" + pad("mem", 13) +
                  pad("Memory Intensive", 26) + pad("1.0", 13) + pad("8.0", 13) + "50.0\n\n" +
                  "Use qev pipeline environment list to get supported resource profiles on a particular environment\n");
    EXPECT_EQ(run({"pipeline", "profile", "list", "--quiet"}).out, "mem\ncpu\n");
    EXPECT_EQ(run({"pipeline", "profile", "list", "x", "--json"}).out, "{\"profiles\": []}\n");
}

TEST_F(RuntimeListings, SnapshotsNewestFirstAndShown) {
    const std::string path = v2(std::string("/pipelines/") + P1 + "/snapshots");
    platform().on("GET", path,
                  support::Reply::json(
                      std::string("[") + R"({"id":")" + V1 + R"(","created":"2024-07-01T10:00:00Z"},)" + R"({"id":")" +
                      V2 + R"(","created":"2024-07-01T12:00:00Z","jobId":")" + V3 + R"("},)" + R"({"id":")" + V3 +
                      R"("},)" + R"({"id":")" + OP + R"(","created":"2024-07-01T11:00:00Z"}])"));
    const std::string header = pad("ID", 40) + pad("created", 30) + pad("job ID", 40) + pad("pipeline version ID", 40) +
                               pad("template ID", 40);
    EXPECT_EQ(run({"pipeline", "snapshot", "list", P1}).out,
              header + "\n" + pad(V2, 40) + pad("2024-07-01T12:00:00Z", 30) + pad(V3, 40) + std::string(80, ' ') +
                  "\n" + pad(OP, 40) + pad("2024-07-01T11:00:00Z", 30) + std::string(120, ' ') + "\n" + pad(V1, 40) +
                  pad("2024-07-01T10:00:00Z", 30) + std::string(120, ' ') + "\n" + pad(V3, 40) + std::string(150, ' ') +
                  "\n\n" +
                  "Use qev pipeline snapshot show <pipeline ID> <snapshot ID> to display more information about a "
                  "snapshot\n");
    const auto json = boost::json::parse(run({"pipeline", "snapshot", "list", P1, "--json"}).out);
    std::vector<std::string> order;
    for (const auto& snapshot : json.at("snapshots").as_array()) {
        order.emplace_back(snapshot.at("id").as_string());
    }
    EXPECT_THAT(order, ElementsAre(V2, OP, V1, V3));
    EXPECT_EQ(run({"pipeline", "snapshot", "list", P1, "--quiet"}).out,
              std::string(V2) + "\n" + OP + "\n" + V1 + "\n" + V3 + "\n");
    const auto lists = platform().requestsTo("GET", path);
    ASSERT_FALSE(lists.empty());
    EXPECT_FALSE(lists[0].header("Authorization-Claims").has_value());

    const std::string one = path + "/" + V2;
    platform().on("GET", one,
                  support::Reply::json(std::string(R"({"id":")") + V2 +
                                       R"(","created":"2024-07-01T12:00:00Z","jobId":")" + V3 + R"("})"));
    EXPECT_EQ(run({"pipeline", "snapshot", "show", P1, V2}).out,
              std::string("Details of the snapshot:\n") + pad("ID ", 25) + V2 + "\n" + pad("created ", 25) +
                  "2024-07-01T12:00:00Z\n" + pad("job ID", 25) + V3 + "\n" + pad("pipeline version ID", 25) + "\n" +
                  pad("pipeline template ID ", 25) + "\n\n");
    EXPECT_EQ(run({"pipeline", "snapshot", "show", P1, V2, "--quiet"}).out, "2024-07-01T12:00:00Z\n");
    platform().clearRecords();
    const CommandRun refused = run({"pipeline", "snapshot", "show", P1, "s-1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.err, "ERROR: Invalid UUID string: s-1\n");
    EXPECT_TRUE(pipelineCalls().empty());
    EXPECT_EQ(run({"pipeline", "snapshot", "show", P1}).exitCode, 1);
    EXPECT_EQ(run({"pipeline", "snapshot", "list"}).exitCode, 1);
}

TEST_F(RuntimeListings, HeadersAreBoldOnATerminal) {
    harness_.terminal(true);
    platform().on("GET", v2(std::string("/pipelines/") + P1 + "/snapshots"), support::Reply::json("[]"));
    platform().on("GET", v2("/resourceProfiles"), support::Reply::json("{}"));
    const auto bold = [](const std::string& text) { return "\x1B[1m" + text + "\x1B[22m"; };
    EXPECT_EQ(run({"pipeline", "snapshot", "list", P1}).out,
              bold(pad("ID", 40)) + bold(pad("created", 30)) + bold(pad("job ID", 40)) +
                  bold(pad("pipeline version ID", 40)) + bold(pad("template ID", 40)) + "\n");
    EXPECT_EQ(run({"pipeline", "profile", "list"}).out,
              bold(pad("ID", 10) + pad("name", 10) + pad("CPU", 10) + pad("memory", 10) + "disc") + "\n");
}

}  // namespace

}  // namespace runtime_listings_test
