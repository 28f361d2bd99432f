/*
 * Keeps a simulated time as two fixed starting points plus one elapsed amount, so steady and wall
 * time advance together. A wait is what moves it: waitUntil adds the remaining time to the elapsed
 * amount, notes its length and returns without blocking.
 */
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "base/runtime/Clock.h"

namespace qev::test {

// A clock whose sleeps return at once: each wait moves its time to the deadline and is recorded.
class SleepRecordingClock final : public base::runtime::Clock {
public:
    base::runtime::SteadyTime now() const override {
        std::lock_guard lock(mutex_);
        return start_ + elapsed_;
    }
    base::runtime::WallTime wallNow() const override {
        std::lock_guard lock(mutex_);
        return wallStart_ + std::chrono::duration_cast<base::runtime::WallTime::duration>(elapsed_);
    }
    bool waitUntil(std::unique_lock<std::mutex>&, const std::shared_ptr<base::runtime::Waitable>&,
                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) override {
        // Called without mutex_ held, so the predicate may itself ask this clock for the time.
        if (pred()) return true;
        {
            std::lock_guard lock(mutex_);
            const auto current = start_ + elapsed_;
            if (deadline > current) {
                // With 200 ms elapsed, a deadline at 1500 ms records 1300; one already reached
                // records nothing.
                sleeps_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - current));
                elapsed_ += deadline - current;
            }
        }
        return pred();
    }

    std::vector<std::chrono::milliseconds> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    mutable std::mutex mutex_;
    base::runtime::SteadyTime start_{};
    base::runtime::WallTime wallStart_{std::chrono::seconds(1'700'000'000)};
    base::runtime::Nanos elapsed_{0};
    std::vector<std::chrono::milliseconds> sleeps_;
};

}  // namespace qev::test
