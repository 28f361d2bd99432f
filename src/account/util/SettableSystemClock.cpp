/*
 * Adds an atomic millisecond offset to the calendar time of an underlying clock, and can take it
 * off again.
 */
#include "account/util/SettableSystemClock.h"

namespace ostrel::account {

std::int64_t toMillis(base::runtime::WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

SettableSystemClock::SettableSystemClock(std::shared_ptr<base::runtime::Clock> local)
    : local_(local ? std::move(local) : base::runtime::Clock::system()) {}

base::runtime::WallTime SettableSystemClock::wallNow() const {
    return local_->wallNow() + std::chrono::milliseconds(behindMillis_.load());
}

std::int64_t SettableSystemClock::currentTimeMillis() const {
    return toMillis(wallNow());
}

void SettableSystemClock::setCurrentTimeMillis(std::int64_t millis) {
    // Measured against the uncorrected clock, so a new setting replaces the earlier correction
    // instead of adding to it.
    behindMillis_.store(millis - toMillis(local_->wallNow()));
}

base::runtime::WallTime SettableSystemClock::toLocal(base::runtime::WallTime corrected) const {
    // Undoes wallNow's correction: with an offset of 3000, a corrected 10000 becomes 7000.
    return corrected - std::chrono::milliseconds(behindMillis_.load());
}

}  // namespace ostrel::account
