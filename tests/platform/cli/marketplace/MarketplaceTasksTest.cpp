// Following a marketplace task over the polling tasks interface against the fake platform: polls until SUCCESS
// every two seconds, and the answers that cannot be followed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/marketplace/MarketplaceTasks.h"
#include "platform/cli/util/PollAsyncUtil.h"
#include "support/FakePlatform.h"
#include "support/SleepRecordingClock.h"

namespace {

using namespace ostrel::platform::cli;
using marketplace::model::PollingTaskResponse;
using marketplace::model::PollingTaskStatus;

// The task id is "task/1", so its slash has to travel as %2F. Sent unencoded it would split into
// two path segments, and the handlers and counts tied to this path would miss the request.
const std::string TASK_PATH = "/marketplace/v2/polling-tasks/task%2F1";

struct MarketplaceTasksTest : ::testing::Test {
    // Must stay declared before the client, whose initializer already asks the platform for its
    // address; members are initialized in the order of declaration.
    support::FakePlatform platform;
    apiclient::RestClient client = support::restClientOver(platform.url() + "/marketplace/v2");
    qev::test::SleepRecordingClock clock;
};

TEST_F(MarketplaceTasksTest, PollsTheTaskUntilItSucceeds) {
    int polls = 0;
    platform.on("GET", TASK_PATH, [&](const support::RecordedRequest&) {
        // The counter rises before the comparison: polls 1 and 2 answer IN_PROGRESS and poll 3
        // answers SUCCESS.
        return support::Reply::json(++polls < 3 ? R"({"id":"task/1","status":"IN_PROGRESS"})"
                                                : R"({"id":"task/1","status":"SUCCESS"})");
    });
    marketplace::waitForCompletion(client, PollingTaskResponse{"task/1", PollingTaskStatus::IN_PROGRESS}, clock);
    EXPECT_EQ(platform.count("GET", TASK_PATH), 3u);
    // Three waits for three requests mean that a wait comes before each poll, the first included.
    // Waiting only after an unfinished answer would record two.
    EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>(3, std::chrono::seconds(2))));

    // A task already done is not asked for.
    marketplace::waitForCompletion(client, PollingTaskResponse{"task/1", PollingTaskStatus::SUCCESS}, clock);
    EXPECT_EQ(platform.count("GET", TASK_PATH), 3u);
}

TEST_F(MarketplaceTasksTest, AnswersThatCannotBeFollowedFail) {
    platform.on("GET", TASK_PATH, support::Reply::json(R"({"id":"task/1"})"));
    const struct {
        PollingTaskResponse task;
        std::string message;
    } cases[] = {
        {PollingTaskResponse{"task/1", std::nullopt}, "The marketplace task answer holds no status"},
        {PollingTaskResponse{std::nullopt, PollingTaskStatus::IN_PROGRESS}, "The marketplace task answer holds no id"},
        // the poll answers without a status
        {PollingTaskResponse{"task/1", PollingTaskStatus::IN_PROGRESS}, "The marketplace task answer holds no status"},
    };
    // A case that returns normally is reported and the loop goes on, so one run shows each case
    // that did not fail as expected.
    for (const auto& c : cases) {
        try {
            marketplace::waitForCompletion(client, c.task, clock);
            ADD_FAILURE() << "no failure for " << c.task.toString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message) << c.task.toString();
        }
    }
}

TEST_F(MarketplaceTasksTest, ATaskThatStaysInProgressTimesOut) {
    platform.on("GET", TASK_PATH, support::Reply::json(R"({"id":"task/1","status":"IN_PROGRESS"})"));
    // The answer never changes, so only the limit can end the polling. The last argument, 4, is
    // the number of requests counted below.
    EXPECT_THROW(marketplace::waitForCompletion(client, PollingTaskResponse{"task/1", PollingTaskStatus::IN_PROGRESS},
                                                clock, 1, 4),
                 AsynchronousPollTimeoutException);
    EXPECT_EQ(platform.count("GET", TASK_PATH), 4u);
}

}  // namespace
