// The waits of the flow pipeline commands end with a failure, not with the process, when the process is interrupted
// (SIGINT) during one of their sleeps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>

#include "FlowPipelineTestSupport.h"

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// A clock whose waits last in real time, as the system clock's, and which tells when a wait of the polls' 10 s began.
class PollSleepClock final : public base::runtime::Clock {
public:
    base::runtime::SteadyTime now() const override { return std::chrono::steady_clock::now(); }
    base::runtime::WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<base::runtime::Waitable>& w,
                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) override {
        const auto length = deadline - now();
        if (length > std::chrono::milliseconds(9500) && length <= std::chrono::seconds(10)) {
            const std::lock_guard started(mutex_);
            ++pollSleeps_;
            changed_.notify_all();
        }
        return w->cv.wait_until(lock, deadline, pred);
    }
    void awaitPollSleep() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return pollSleeps_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int pollSleeps_ = 0;
};

const std::string VERSION = PIPELINE_PATH + "/versions/3";

TEST(FlowPipelineInterruptedWaits, AnInterruptDuringASleepFailsTheCommand) {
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
        auto clock = std::make_shared<PollSleepClock>();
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

        auto running = std::async(std::launch::async, [&flow, &c] { return flow.run(c.args); });
        clock->awaitPollSleep();
        std::raise(SIGINT);
        const CommandRun run = running.get();
        EXPECT_EQ(run.exitCode, 3) << c.args[1] << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.args[1];
        EXPECT_EQ(platform.count("GET", VERSION + "/operations/o-1"), 0u) << c.args[1];
    }
}

}  // namespace

#endif
