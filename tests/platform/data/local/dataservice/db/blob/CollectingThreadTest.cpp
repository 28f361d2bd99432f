#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "platform/data/local/dataservice/db/blob/CollectingThread.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"

namespace collecting_thread_test {

using namespace storage_test;
using ds::blob::CollectingThread;

// A wake that comes as the work returns with nothing more to do is not lost: a run of the work begins after it. Each
// round starts the thread and holds its first run until the round's wake is on its way; the wake follows the run's
// return a little later each round, so that it meets the thread at each step of its end. A wake that was lost shows
// as a round whose last run began before it.
TEST(CollectingThreadTest, AWakeAsTheWorkEndsIsFollowedByARun) {
    TempFolder folder;
    auto database = openFile(folder.file("catalog.db"));
    std::atomic<std::uint64_t> wakes{0};
    std::atomic<std::uint64_t> seen{0};  // the wakes counted when the last run began
    std::atomic<bool> held{false};
    std::atomic<bool> going{false};
    CollectingThread thread(
        database->db(), [] { return CollectingThread::Rep{0}; },
        [&]() -> std::optional<CollectingThread::Rep> {
            seen = wakes.load();
            // The round's first run waits for the wake, spinning at first so that it returns as the wake comes; a
            // run after it returns at once.
            if (!held.exchange(true)) {
                for (int n = 0; !going.load(); ++n) {
                    if (n > 4096) std::this_thread::yield();
                }
            }
            return std::nullopt;
        });
    constexpr int rounds = 5000;
    int lost = 0;
    for (int round = 0; round < rounds; ++round) {
        held = false;
        going = false;
        thread.wake();
        while (!held.load()) std::this_thread::yield();
        ++wakes;
        going = true;
        for (int step = round % 256; step > 0; --step) (void)going.load();
        thread.wake();
        thread.settle();
        if (seen.load() != wakes.load()) ++lost;
    }
    thread.stop();
    EXPECT_EQ(lost, 0) << "of " << rounds << " wakes";
    database->close();
}

}  // namespace collecting_thread_test
