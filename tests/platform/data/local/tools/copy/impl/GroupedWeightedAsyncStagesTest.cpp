/*
 * Checks the stage that starts asynchronous work for each element of a source and hands out
 * results as they complete, with a limit on how many run at once. Callers pull with next(), which
 * starts more work as slots free up and returns nothing at the end. Promises set by hand fix the
 * completion order in one test, while thread pools supply real concurrency in the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/runtime/ThreadPool.h"
#include "platform/data/local/dataservice/tools/copy/impl/AsyncStages.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {
namespace {

using base::runtime::Future;
using base::runtime::Promise;

// Yields 0 to count - 1 and then stays at its end on every further call. The position sits behind
// a shared pointer because the lambda captures by value and could not change a plain copy.
// `pulled` counts elements only, not the calls that find the end.
ElementSourcePtr<int> counting(int count, std::atomic<int>* pulled = nullptr) {
    auto next = std::make_shared<int>(0);
    return elementSource<int>([=]() -> std::optional<int> {
        if (*next == count) return std::nullopt;
        if (pulled) ++*pulled;
        return (*next)++;
    });
}

TEST(GroupedWeightedAsyncStagesTest, KeepsAtMostParallelismRunningAndGivesCompletionOrder) {
    std::vector<std::unique_ptr<Promise<int>>> promises;
    std::atomic<int> pulled{0};
    auto stage = mapAsyncUnordered<int, int>(counting(5, &pulled), 2, [&](int input) {
        promises.push_back(std::make_unique<Promise<int>>());
        auto future = promises.back()->future();
        if (input == 1) promises.back()->setValue(101);  // the second finishes first
        return future;
    });
    EXPECT_EQ(stage->next(), 101);
    // With a limit of 2, inputs 0 and 1 were started and no third was pulled, although 1 had
    // already finished.
    EXPECT_EQ(pulled.load(), 2);
    promises[0]->setValue(100);
    EXPECT_EQ(stage->next(), 100);
    // Taking a result frees its slot: one more started, never more than two waiting or running.
    EXPECT_EQ(pulled.load(), 3);
    for (int i = 2; i < 5; ++i) {
        // The promise for i exists by now because an earlier next() started it. After i = 2 four
        // inputs have been started, and from i = 3 on all five.
        promises[static_cast<std::size_t>(i)]->setValue(100 + i);
        EXPECT_EQ(stage->next(), 100 + i);
        EXPECT_EQ(promises.size(), static_cast<std::size_t>(std::min(i + 2, 5)));
    }
    EXPECT_FALSE(stage->next().has_value());
}

TEST(GroupedWeightedAsyncStagesTest, AllResultsOnAPool) {
    // Declared before the stage so that it is destroyed after it.
    base::runtime::ThreadPool pool("c2-async-test", 4);
    auto stage = mapAsyncUnordered<int, int>(counting(200), 16, [&](int input) {
        return base::runtime::async(pool, [input] { return input * 2; });
    });
    std::vector<int> results;
    runForeach(*stage, [&](int value) { results.push_back(value); });
    // Results arrive in completion order, which varies from run to run.
    std::sort(results.begin(), results.end());
    ASSERT_EQ(results.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i * 2);
}

TEST(GroupedWeightedAsyncStagesTest, FailureWaitsForRunningWorkAndFailsAgain) {
    base::runtime::ThreadPool pool("c2-async-fail", 4);
    std::atomic<int> running{0};
    std::atomic<int> finished{0};
    auto stage = mapAsyncUnordered<int, int>(counting(50), 8, [&](int input) {
        return base::runtime::async(pool, [&, input] {
            ++running;
            // Input 0 fails at once while the others still sleep, so work is in flight when the
            // failure is noticed.
            std::this_thread::sleep_for(std::chrono::milliseconds(input == 0 ? 0 : 5));
            ++finished;
            // Lowered before the throw, so the failing task does not count as still running.
            --running;
            if (input == 0) throw std::runtime_error("download failed");
            return input;
        });
    });
    try {
        runForeach(*stage, [](int) {});
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "download failed");
    }
    EXPECT_EQ(running.load(), 0);  // nothing outlives the failure
    EXPECT_LT(finished.load(), 50);
    // The failure sticks: another pull throws again and does not look like a normal end.
    EXPECT_THROW(stage->next(), std::runtime_error);
}

TEST(GroupedWeightedAsyncStagesTest, FeedsTheGroupingStage) {
    base::runtime::ThreadPool pool("c2-async-group", 4);
    auto downloads = mapAsyncUnordered<int, int>(counting(25), 8, [&](int input) {
        return base::runtime::async(pool, [input] { return input; });
    });
    // Each item weighs 1, so 25 items never reach 1000 and the limit of 10 closes the groups,
    // leaving 5 for the last.
    auto groups = GroupedWeighted<int>(10, 1000, [](const int&) { return 1; }).apply(std::move(downloads));
    std::vector<std::size_t> sizes;
    while (auto group = groups->next()) sizes.push_back(group->size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 5}));
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
