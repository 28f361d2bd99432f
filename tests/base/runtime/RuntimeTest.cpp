/*
 * Tests the runtime that bundles executors, a scheduler and ordered shutdown tasks, both as an
 * owned object and as the global instance. Termination runs the tasks phase by phase within a time
 * bound, after which executors and scheduler refuse new work. A pin keeps a runtime object in
 * place beyond its end, for work that finishes late. Checks of the time bound use a manual clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/runtime/Runtime.h"
#include "base/runtime/ThreadName.h"

namespace base::runtime {
namespace {

using namespace std::chrono_literals;

struct RuntimeTest : ::testing::Test {
    // Declared before the runtime because the runtime's options take it during construction.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime runtime{RuntimeOptions{"qev", clock, 2}};
};

TEST_F(RuntimeTest, HasItsNamedPoolsAndStartsNoThreadBeforeWork) {
    EXPECT_EQ(runtime.name(), "qev");
    EXPECT_EQ(runtime.blockingIo().name(), "blocking-io-dispatcher");
    EXPECT_EQ(runtime.blockingIo().maxThreads(), 4u);
    EXPECT_EQ(runtime.blobstoreAsync().name(), "blobstore-async-dispatcher");
    EXPECT_EQ(runtime.blobstoreAsync().maxThreads(), 32u);
    EXPECT_EQ(runtime.defaultExecutor().maxThreads(), 2u);
    // This has to be read before any work is submitted, since the async call below makes a pool
    // start its first thread. That thread is named after its pool with a number added.
    EXPECT_EQ(runtime.defaultExecutor().startedThreads(), 0u);
    EXPECT_EQ(async(runtime.blockingIo(), [] { return currentThreadName(); }).get(), "blocking-io-dispatcher-1");
}

TEST(RuntimeOptionsTest, SizeTheBlobUploadPool) {
    RuntimeOptions options;
    // The option replaces the size of 32 seen in the previous test.
    options.blobstoreAsyncPoolSize = 128;
    Runtime sized(options);
    EXPECT_EQ(sized.blobstoreAsync().maxThreads(), 128u);
    EXPECT_EQ(sized.blobstoreAsync().startedThreads(), 0u);
}

TEST_F(RuntimeTest, ShutdownTasksRunPhaseByPhaseInOrder) {
    std::vector<std::string> order;
    std::mutex m;
    auto record = [&](std::string s) {
        // The text is captured by value because the parameter is gone when the task runs; the list
        // and the mutex outlive the shutdown.
        return [&, s] {
            std::lock_guard lock(m);
            order.push_back(s);
            return Future<Unit>::ready({});
        };
    };
    Promise<Unit> pendingClose;
    auto& tasks = runtime.shutdownTasks();
    // The tasks are added with the last phase first, so the order checked below comes from the
    // phases and not from registration.
    tasks.add(ShutdownTasks::BeforeTerminate, "release", record("release"));
    tasks.add(ShutdownTasks::CloseConnections, "close-pools", [&] {
        {
            std::lock_guard lock(m);
            order.push_back("close-pools");
        }
        // Completed later, from another thread: the next phase must wait for it.
        return async(runtime.blockingIo(), [&] {
            std::lock_guard lock(m);
            order.push_back("closed");
            return Unit{};
        });
    });
    tasks.add(ShutdownTasks::ServiceStop, "stop", record("stop"));
    // A task that throws neither stops the later phases nor turns the result of terminate to
    // false.
    tasks.add(ShutdownTasks::ServiceStop, "failing", []() -> Future<Unit> { throw std::runtime_error("cannot stop"); });
    EXPECT_TRUE(runtime.terminate());
    EXPECT_EQ(order, (std::vector<std::string>{"stop", "close-pools", "closed", "release"}));
    EXPECT_TRUE(runtime.isTerminated());
    EXPECT_TRUE(runtime.terminate());  // a second call does nothing
    EXPECT_THROW(runtime.defaultExecutor().execute([] {}), std::runtime_error);
    EXPECT_THROW(runtime.scheduler().scheduleOnce(1s, [] {}), std::runtime_error);
}

TEST_F(RuntimeTest, ATaskThatNeverEndsFailsTheShutdownAtItsTimeBound) {
    Promise<Unit> never;
    bool laterPhaseRan = false;
    runtime.shutdownTasks().add(ShutdownTasks::ServiceStop, "stuck", [&] { return never.future(); });
    runtime.shutdownTasks().add(ShutdownTasks::BeforeTerminate, "later", [&] {
        laterPhaseRan = true;
        return Future<Unit>::ready({});
    });
    bool result = true;
    // terminate blocks until its time bound, so it runs on its own thread while this one advances
    // the clock.
    std::thread terminating([&] { result = runtime.terminate(300s); });
    // The clock may move only once terminate is waiting on it; 299 s and 1 s then add up to
    // exactly the 300 s allowed.
    clock->awaitWaiters(1);
    clock->advance(299s);
    clock->advance(1s);
    // The join comes before the checks because the plain bools below are written outside this
    // thread.
    terminating.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(laterPhaseRan);
}

// A runtime destroyed while work still holds a pin (an answer arriving on a thread of its own) stays in place until
// that work lets go.
TEST(OwnRuntimeTest, ItsDestructionWaitsForThePinsHeld) {
    auto runtime = std::make_unique<Runtime>(RuntimeOptions{"qev", std::make_shared<ManualClock>(), 2});
    // The raw pointer lets the test look at the object while the owning pointer is being reset on
    // the other thread.
    Runtime* const r = runtime.get();
    auto pin = r->pin();
    std::atomic<bool> destroyed{false};
    std::thread destroying([&] {
        runtime.reset();
        destroyed = true;
    });
    while (!r->isTerminated()) std::this_thread::yield();
    bool goneWhilePinned = false;
    // Polls many times to give the destroying thread a chance to finish too early. The flag is
    // read first, and the runtime is used only if it is not yet set.
    for (int i = 0; i < 1000 && !goneWhilePinned; ++i) {
        goneWhilePinned = destroyed;
        if (!goneWhilePinned) {
            EXPECT_TRUE(r->defaultExecutor().isShutdown());
        }
        std::this_thread::yield();
    }
    // The pin must go before the join: the destructor waits for the pin, so joining first would
    // never return.
    pin.reset();
    destroying.join();
    EXPECT_FALSE(goneWhilePinned);
    EXPECT_TRUE(destroyed);
}

TEST(GlobalRuntimeTest, IsCreatedOnFirstUseAndTornDownOnce) {
    EXPECT_TRUE(Runtime::terminateGlobal());  // never created: nothing to do
    auto& r = Runtime::global();
    EXPECT_EQ(&r, &Runtime::global());
    EXPECT_EQ(r.name(), "qev");
    EXPECT_EQ(async(r.defaultExecutor(), [] { return 1; }).get(), 1);
    EXPECT_TRUE(Runtime::terminateGlobal());
    EXPECT_NE(&Runtime::global(), nullptr);  // a fresh one after teardown
    // Ends the fresh instance too, so that none is left over for later tests.
    EXPECT_TRUE(Runtime::terminateGlobal());
}

// Work that still holds a pin when the run ends (an answer arriving late) finds the runtime in place.
TEST(GlobalRuntimeTest, APinnedRuntimeStaysInPlaceAfterItsEnd) {
    auto& r = Runtime::global();
    auto pin = r.pin();
    // Unlike the destruction of an owned runtime, this call returns while the pin is still held.
    // The pin only keeps the object in memory; it does not keep the runtime working.
    EXPECT_TRUE(Runtime::terminateGlobal());
    EXPECT_TRUE(r.isTerminated());  // read after the end: the object is still there
    EXPECT_THROW(r.defaultExecutor().execute([] {}), std::runtime_error);
    pin.reset();
    EXPECT_NE(&Runtime::global(), &r);
    EXPECT_TRUE(Runtime::terminateGlobal());
}

}  // namespace
}  // namespace base::runtime
