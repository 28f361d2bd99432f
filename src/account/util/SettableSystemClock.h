#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "base/runtime/Clock.h"

namespace ostrel::account {

// The time of the sign-in client: a clock whose calendar time carries the correction learnt from the account service
// (signatures are stamped with it). Monotonic time, waits and sleeps are those of the clock beneath.
class SettableSystemClock final : public base::runtime::Clock {
public:
    explicit SettableSystemClock(std::shared_ptr<base::runtime::Clock> local = base::runtime::Clock::system());

    base::runtime::SteadyTime now() const override { return local_->now(); }
    base::runtime::WallTime wallNow() const override;
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<base::runtime::Waitable>& w,
                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) override {
        return local_->waitUntil(lock, w, deadline, pred);
    }

    // The corrected calendar time in milliseconds since 1970, and its setter (the service's time).
    std::int64_t currentTimeMillis() const;
    void setCurrentTimeMillis(std::int64_t millis);
    // How far the clock beneath is behind the service.
    std::int64_t getBehindMillis() const { return behindMillis_.load(); }
    // A corrected instant in the time of the clock beneath.
    base::runtime::WallTime toLocal(base::runtime::WallTime corrected) const;

private:
    std::shared_ptr<base::runtime::Clock> local_;
    std::atomic<std::int64_t> behindMillis_{0};
};

// Milliseconds since 1970 of a calendar instant.
std::int64_t toMillis(base::runtime::WallTime t);

}  // namespace ostrel::account
