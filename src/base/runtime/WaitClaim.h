#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace base::runtime {

// Work that the thread which queued it may run itself when that thread goes on to wait for what the work gives. A
// thread has at most one: queuing other work, or waiting for anything else, hands it on to where it would have run.
class WaitClaim {
public:
    virtual ~WaitClaim() = default;
    // On the claim's thread, before it blocks on the future state `waited` (at most until `until`): runs the work here
    // when it serves `waited`, else hands it on. `done` tells whether the wait is over, by its result or its time;
    // `onDone` registers a callback for the result.
    virtual void beforeWait(const void* waited, const std::function<bool()>& done,
                            const std::function<void(std::function<void()>)>& onDone,
                            std::optional<std::chrono::steady_clock::time_point> until) = 0;
    // A wait for the future state `waited` is a wait for this work too.
    virtual void alsoServes(const void* waited) = 0;
    // On the claim's thread, a worker of a pool that has ended its task and has nothing else queued: runs the work
    // here until its answer is handed over, unless it runs already.
    virtual void runHere() = 0;
    // Hands the work on to where it would have run, unless it runs already; any thread.
    virtual void release() = 0;
};

namespace detail {
// In a function: MinGW-w64 defines the init function of an inline thread_local in every object that uses it.
inline std::shared_ptr<WaitClaim>& threadClaim() {
    thread_local std::shared_ptr<WaitClaim> claim;
    return claim;
}
// Threads of the runtime (pools, the scheduler) hold a claim only between the tasks of a pool's worker: nobody
// waits on them for it.
inline thread_local bool runtimeThread = false;
inline thread_local bool poolWorker = false;
inline thread_local int waitsForItsRequests = 0;
}  // namespace detail

// The claim of this thread; empty when it has none or is a runtime thread.
inline std::shared_ptr<WaitClaim>& claimOfThisThread() {
    return detail::threadClaim();
}
inline bool isRuntimeThread() {
    return detail::runtimeThread;
}
inline void markRuntimeThread() {
    detail::runtimeThread = true;
}
// A worker of a pool, which settles its claim at the end of each task (settleClaimOfThisThread).
inline bool isPoolWorker() {
    return detail::poolWorker;
}
inline void markPoolWorker() {
    detail::poolWorker = true;
}

// Within its scope, the thread (of a blocking pool too) waits for each request it sends until it is answered, and
// runs nothing else meanwhile: a request that needs no network may be answered on it as it is sent.
class WaitsForItsRequests {
public:
    WaitsForItsRequests() { ++detail::waitsForItsRequests; }
    ~WaitsForItsRequests() { --detail::waitsForItsRequests; }
    WaitsForItsRequests(const WaitsForItsRequests&) = delete;
    WaitsForItsRequests& operator=(const WaitsForItsRequests&) = delete;
};
inline bool waitsForItsRequests() {
    return detail::waitsForItsRequests > 0;
}

// Hands on this thread's claim, if it has one.
inline void releaseClaimOfThisThread() {
    if (auto& slot = detail::threadClaim()) {
        auto claim = std::move(slot);
        claim->release();
    }
}

// A pool's worker between two tasks: runs this thread's claim itself, or hands it on when other work waits for the
// thread.
inline void settleClaimOfThisThread(bool othersWait) {
    if (auto& slot = detail::threadClaim()) {
        auto claim = std::move(slot);
        if (othersWait) {
            claim->release();
        } else {
            claim->runHere();
        }
    }
}

}  // namespace base::runtime
