// The waits of the flow pipeline commands end with a failure, not with the process, when the process is interrupted
// (CTRL-C) during one of their sleeps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "FlowPipelineTestSupport.h"
#include "support/InterruptProbe.h"

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

const std::string VERSION = PIPELINE_PATH + "/versions/3";

TEST(FlowPipelineInterruptedWaits, AnInterruptDuringASleepFailsTheCommand) {
    QEV_SKIP_WITHOUT_CONSOLE();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {{"version", "wait", PIPELINE_ZRI, "3"}, "Operation was interrupted"},
             {{"version", "pause", PIPELINE_ZRI, "3"}, "Asynchronous operation polling was interrupted"},
             {{"version", "activate", PIPELINE_ZRI, "3"}, "Asynchronous operation polling was interrupted"},
             {{"template", "version", "create", TEMPLATE_ZRI, "batch-2", "--source-version", "1", "--ports", "in:out"},
              "Asynchronous operation polling was interrupted"},
         }) {
        FlowPipelineHarness flow;
        // The polls' waits of 10 s.
        auto clock =
            std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(9500), std::chrono::seconds(10));
        flow.harness().clock(clock);
        auto& platform = flow.platform();
        platform.on("GET", VERSION,
                    support::Reply::json(R"({"name":"v","versionId":"3","state":"running",)"
                                         R"("templateZri":"zri:ostrel:pipeline::org:t-1"})"));
        platform.on("GET", VERSION + "/jobs", support::Reply::json(R"({"results":[{"id":"j-1","state":"running"}]})"));
        platform.on("POST", VERSION + "/operations",
                    support::Reply::json(R"({"id":"o-1","requestType":"pause","state":"accepted"})"));
        platform.on("GET", VERSION + "/operations/o-1",
                    support::Reply::json(R"({"id":"o-1","requestType":"pause","state":"succeeded"})"));
        const std::string building =
            R"({"versionId":"9","templateZri":"zri:ostrel:pipeline::org:t-1","state":"creating",)"
            R"("runtimeEnvironment":"batch-2"})";
        platform.on("GET", TEMPLATE_PATH, support::Reply::json(R"({"name":"t","latestVersion":)" + building + "}"));
        platform.on("POST", TEMPLATE_PATH + "/versions", support::Reply::json(building));
        platform.on("GET", TEMPLATE_PATH + "/versions/9", support::Reply::json(building));
        platform.on("GET", BASE + "/runtimeEnvironments", support::Reply::json("{}"));

        const CommandRun run = qev::test::runInterrupted(*clock, [&flow, &c] { return flow.run(c.args); });
        EXPECT_EQ(run.exitCode, 3) << c.args[1] << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.args[1];
        EXPECT_EQ(platform.count("GET", VERSION + "/operations/o-1"), 0u) << c.args[1];
    }
}

}  // namespace
