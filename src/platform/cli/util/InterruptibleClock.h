#pragma once

#include <stdexcept>

#include "base/runtime/Clock.h"

namespace ostrel::platform::cli {

// A wait of InterruptibleClock ended by an interrupt of the process.
class SleepInterruptedException : public std::runtime_error {
public:
    SleepInterruptedException() : std::runtime_error("The wait was interrupted") {}
};

// The run's clock, with waits that an interrupt of the process (CTRL-C, SIGTERM) ends early: while a wait lasts, the
// first interrupt wakes it and it fails with SleepInterruptedException instead of the process ending. A further
// interrupt ends the process as usual.
class InterruptibleClock final : public base::runtime::Clock {
public:
    // Over another InterruptibleClock it waits on that one's clock: one interrupt handler per wait.
    explicit InterruptibleClock(base::runtime::Clock& clock) : clock_(underlying(clock)) {}

    base::runtime::SteadyTime now() const override { return clock_.now(); }
    base::runtime::WallTime wallNow() const override { return clock_.wallNow(); }
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<base::runtime::Waitable>& w,
                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) override;

private:
    static base::runtime::Clock& underlying(base::runtime::Clock& clock) {
        auto* interruptible = dynamic_cast<InterruptibleClock*>(&clock);
        return interruptible ? interruptible->clock_ : clock;
    }

    base::runtime::Clock& clock_;
};

}  // namespace ostrel::platform::cli
