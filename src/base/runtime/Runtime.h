#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "base/runtime/Clock.h"
#include "base/runtime/Scheduler.h"
#include "base/runtime/ShutdownTasks.h"
#include "base/runtime/ThreadPool.h"

namespace base::runtime {

struct RuntimeOptions {
    std::string name = "qev";
    std::shared_ptr<Clock> clock;     // the system clock when empty
    std::size_t defaultPoolSize = 0;  // the number of processors when 0
    std::size_t blobstoreAsyncPoolSize = 32;
};

// The asynchronous runtime of a run: its pools, its scheduler and its shutdown tasks. Threads start
// only when work arrives.
class Runtime {
public:
    static constexpr const char* BlockingIoDispatcher = "blocking-io-dispatcher";
    static constexpr const char* BlobstoreAsyncDispatcher = "blobstore-async-dispatcher";
    static constexpr std::chrono::seconds DefaultShutdownTimeout{300};

    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const std::string& name() const { return name_; }
    Clock& clock() const { return *clock_; }
    const std::shared_ptr<Clock>& sharedClock() const { return clock_; }
    ThreadPool& defaultExecutor() { return defaultPool_; }
    ThreadPool& blockingIo() { return blockingIo_; }
    ThreadPool& blobstoreAsync() { return blobstoreAsync_; }
    Scheduler& scheduler() { return scheduler_; }
    ShutdownTasks& shutdownTasks() { return shutdownTasks_; }

    // Runs the shutdown tasks, then stops the scheduler and the pools, all within `timeout`;
    // false when something did not end in time. Only the first call does the work.
    bool terminate(Nanos timeout = DefaultShutdownTimeout);
    bool isTerminated() const { return terminated_.load(); }
    // While a copy is held, this object stays in place: `terminateGlobal` leaves it to the rest of the process, and
    // the destructor waits until the last copy is gone. Work that may still touch the runtime after it ended (an
    // answer arriving on a thread of its own) holds one.
    std::shared_ptr<const void> pin() const { return pins_; }

    // The runtime of this run, created on first use.
    static Runtime& global();
    // Sets the size of the default pool of the global runtime before its creation (the run's
    // client configuration mode decides it).
    static void configureGlobal(RuntimeOptions options);
    // Terminates the global runtime when it was created; true when nothing failed.
    static bool terminateGlobal(Nanos timeout = DefaultShutdownTimeout);

private:
    const std::string name_;
    const std::shared_ptr<Clock> clock_;
    ThreadPool defaultPool_;
    ThreadPool blockingIo_;
    ThreadPool blobstoreAsync_;
    Scheduler scheduler_;
    ShutdownTasks shutdownTasks_;
    std::mutex terminateMutex_;
    std::atomic<bool> terminated_{false};
    bool terminateResult_ = true;
    struct Unpinned;
    const std::shared_ptr<Unpinned> unpinned_;  // told when the last pin is gone
    std::shared_ptr<const void> pins_;
};

}  // namespace base::runtime
