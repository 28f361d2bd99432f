#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "base/runtime/Clock.h"

namespace qev::test {

// Whether CTRL-C can reach this process: on Windows it needs a console, which wine gives a process only when it
// was started on a terminal.
bool canPressCtrlC();

// Interrupts this process as the user's CTRL-C does: the console's event to every process of the console on
// Windows, SIGINT elsewhere. Whether it went out.
bool pressCtrlC();

// Skips the running test where CTRL-C cannot reach the process; scripts/windows-test runs the interrupt tests once
// more on a terminal (QEV_TEST_ON_CONSOLE set), where that fails the test instead.
#define QEV_SKIP_WITHOUT_CONSOLE()                                                                \
    do {                                                                                          \
        if (!::qev::test::canPressCtrlC()) {                                                      \
            ASSERT_EQ(std::getenv("QEV_TEST_ON_CONSOLE"), nullptr) << "no console on a terminal"; \
            GTEST_SKIP() << "no console to send CTRL-C to";                                       \
        }                                                                                         \
    } while (false)

// A clock whose waits end by their wake-up only (an interrupt wakes them), bounded by a generous real-time cap, and
// which tells when a wait of a length within [shortest, longest] began: a test interrupts the process during such a
// wait, whatever the wait's length, without waiting for it.
class InterruptProbeClock final : public base::runtime::Clock {
public:
    InterruptProbeClock(std::chrono::milliseconds shortest, std::chrono::milliseconds longest)
        : shortest_(shortest), longest_(longest) {}

    base::runtime::SteadyTime now() const override { return std::chrono::steady_clock::now(); }
    base::runtime::WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<base::runtime::Waitable>& w,
                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) override {
        const auto length = deadline - now();
        if (length >= shortest_ && length <= longest_) {
            const std::lock_guard started(mutex_);
            ++probed_;
            changed_.notify_all();
        }
        return w->cv.wait_for(lock, CAP, pred);
    }
    // Blocks until a wait of the probed lengths has begun.
    void awaitProbedWait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return probed_ > 0; });
    }

private:
    static constexpr std::chrono::seconds CAP{120};
    const std::chrono::milliseconds shortest_, longest_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int probed_ = 0;
};

// Runs `run` on a thread of its own, interrupts the process (CTRL-C) once a wait of the clock's probed lengths has
// begun, and gives the run's result.
template <class Run>
auto runInterrupted(InterruptProbeClock& clock, Run run) {
    auto running = std::async(std::launch::async, std::move(run));
    clock.awaitProbedWait();
    pressCtrlC();
    return running.get();
}

}  // namespace qev::test
