#include "base/runtime/Runtime.h"

#include <condition_variable>
#include <thread>
#include <vector>

namespace base::runtime {

namespace {
std::size_t processors() {
    auto n = std::thread::hardware_concurrency();
    return n == 0 ? 4 : n;
}

struct GlobalHolder {
    std::mutex mutex;
    RuntimeOptions options;
    std::unique_ptr<Runtime> runtime;
};

GlobalHolder& holder() {
    static GlobalHolder h;
    return h;
}

// Global runtimes that could not be destroyed when they ended; kept reachable until the process ends.
void retire(std::unique_ptr<Runtime> runtime) {
    static std::mutex mutex;
    static auto* retired = new std::vector<std::unique_ptr<Runtime>>();
    std::lock_guard lock(mutex);
    retired->push_back(std::move(runtime));
}
}  // namespace

struct Runtime::Unpinned {
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;  // guarded by `mutex`
};

Runtime::Runtime(RuntimeOptions options)
    : name_(options.name),
      clock_(options.clock ? options.clock : Clock::system()),
      defaultPool_(name_ + "-default-dispatcher",
                   options.defaultPoolSize == 0 ? processors() : options.defaultPoolSize),
      blockingIo_(BlockingIoDispatcher, 4),
      blobstoreAsync_(BlobstoreAsyncDispatcher, options.blobstoreAsyncPoolSize),
      scheduler_(clock_, name_ + "-scheduler"),
      unpinned_(std::make_shared<Unpinned>()),
      pins_(unpinned_.get(), [unpinned = unpinned_](const void*) {
          std::lock_guard lock(unpinned->mutex);
          unpinned->done = true;
          unpinned->released.notify_all();
      }) {}

Runtime::~Runtime() {
    terminate();
    // Work that holds a pin may still reach this object: it is waited for.
    const auto unpinned = unpinned_;
    pins_.reset();
    std::unique_lock lock(unpinned->mutex);
    unpinned->released.wait(lock, [&] { return unpinned->done; });
}

bool Runtime::terminate(Nanos timeout) {
    std::lock_guard lock(terminateMutex_);
    if (terminated_.load()) return terminateResult_;
    auto start = clock_->now();
    auto outcome = shutdownTasks_.run(timeout, *clock_);
    scheduler_.shutdown();
    ThreadPool* pools[] = {&defaultPool_, &blockingIo_, &blobstoreAsync_};
    for (auto* p : pools) p->shutdown();
    // Queued work may still hold threads; the pools are joined only when the tasks ended in time,
    // so that a stuck task cannot hold the run beyond its bound.
    bool ok = outcome.completed && clock_->now() - start <= timeout;
    if (ok) {
        for (auto* p : pools) p->join();
    }
    terminateResult_ = ok;
    terminated_ = true;
    return ok;
}

Runtime& Runtime::global() {
    auto& h = holder();
    std::lock_guard lock(h.mutex);
    if (!h.runtime) h.runtime = std::make_unique<Runtime>(h.options);
    return *h.runtime;
}

void Runtime::configureGlobal(RuntimeOptions options) {
    auto& h = holder();
    std::lock_guard lock(h.mutex);
    h.options = std::move(options);
}

bool Runtime::terminateGlobal(Nanos timeout) {
    auto& h = holder();
    std::unique_ptr<Runtime> runtime;
    {
        std::lock_guard lock(h.mutex);
        if (!h.runtime) return true;
        runtime = std::move(h.runtime);
    }
    bool ok = runtime->terminate(timeout);
    // Worker threads may still run tasks that use the runtime, or work that holds a pin may still reach it: leave it
    // in place.
    if (!ok || runtime->pin().use_count() > 2) retire(std::move(runtime));
    return ok;
}

}  // namespace base::runtime
