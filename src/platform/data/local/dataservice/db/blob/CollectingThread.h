#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// A catalog's collecting thread: once woken, it runs its work, and runs it again when woken meanwhile or at the time
// that the work names, until the work names none. It counts as the handle's running work while it works, and not
// while it waits, so that a close does not wait for a pause. No wake is lost: one finds the thread running and has it
// run its work again, or finds it ended (it marks its end as it decides it) and starts another. Times are counts of the
// catalog's steady clock, which it looks at at least once a second while it waits, since that clock may not be the
// steady one.
class CollectingThread {
public:
    using Rep = std::chrono::steady_clock::rep;
    // Runs once; when to run again, if it must.
    using Work = std::function<std::optional<Rep>()>;

    CollectingThread(common::db::DatabaseHandle& handle, std::function<Rep()> now, Work work);
    ~CollectingThread() { stop(); }
    CollectingThread(const CollectingThread&) = delete;
    CollectingThread& operator=(const CollectingThread&) = delete;

    // Starts the thread, or has it run its work once more after the run under way.
    void wake() noexcept;
    // Waits until the thread has nothing to do but wait for a time, or has ended.
    void settle();
    // Ends the thread after the work's batch under way (its work looks at `stopping`), and starts no other.
    void stop() noexcept;
    bool stopping() const { return stopping_.load(); }
    // Whether the calling thread is a collecting thread.
    static bool onThisThread();

private:
    void run() noexcept;

    common::db::DatabaseHandle& handle_;
    std::function<Rep()> now_;
    Work work_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    bool running_ = false;
    bool again_ = false;
    bool waiting_ = false;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
