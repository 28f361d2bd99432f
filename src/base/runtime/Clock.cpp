/*
 * Implements waiting with a deadline on real time and on a time moved by hand. ManualClock lists
 * each waiter with its deadline; move changes the time and then wakes those that are due. Locks
 * are taken in one order, a waiter's mutex before the clock's mutex_, because a predicate or now()
 * may run while the waiter's mutex is held.
 */
#include "base/runtime/Clock.h"

#include <algorithm>
#include <vector>

namespace base::runtime {

void Clock::sleepFor(Nanos d) {
    // No other thread knows this Waitable and the predicate is always false, so only the deadline
    // ends the wait.
    auto w = std::make_shared<Waitable>();
    std::unique_lock lock(w->mutex);
    waitFor(lock, w, d, [] { return false; });
}

std::shared_ptr<Clock> Clock::system() {
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

bool SystemClock::waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Waitable>& w, SteadyTime deadline,
                            const std::function<bool()>& pred) {
    return w->cv.wait_until(lock, deadline, pred);
}

// The offset is chosen so that now_ plus offset equals wallStart: a start of 1,700,000,000 s and
// now_ at 3,600 s give 1,699,996,400 s. It reads now_, which must therefore stay declared first.
ManualClock::ManualClock(WallTime wallStart)
    : now_(SteadyTime(std::chrono::hours(1))), wallOffset_(wallStart.time_since_epoch() - now_.time_since_epoch()) {}

SteadyTime ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

WallTime ManualClock::wallNow() const {
    std::lock_guard lock(mutex_);
    return WallTime(std::chrono::duration_cast<WallTime::duration>(now_.time_since_epoch() + wallOffset_));
}

void ManualClock::setWallTime(WallTime t) {
    std::lock_guard lock(mutex_);
    wallOffset_ = t.time_since_epoch() - now_.time_since_epoch();
}

std::size_t ManualClock::add(SteadyTime deadline, const std::shared_ptr<Waitable>& w) {
    std::lock_guard lock(mutex_);
    auto id = nextId_++;
    entries_.emplace(id, Entry{deadline, w});
    changed_.notify_all();
    return id;
}

void ManualClock::remove(std::size_t id) {
    std::lock_guard lock(mutex_);
    entries_.erase(id);
    changed_.notify_all();
}

bool ManualClock::waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Waitable>& w, SteadyTime deadline,
                            const std::function<bool()>& pred) {
    // Registered before the first check: an advance after the check wakes us only once we wait,
    // because the waker takes `w->mutex`, which we hold until the wait releases it.
    auto id = add(deadline, w);
    bool result = true;
    while (!pred()) {
        if (now() >= deadline) {
            // Asked again because a predicate that reads this clock can turn true if time moved
            // after the loop's check.
            result = pred();
            break;
        }
        // Has no time-out of its own: move or whoever changes the predicate's state must notify,
        // and a spurious wake-up just repeats the checks.
        w->cv.wait(lock);
    }
    remove(id);
    return result;
}

void ManualClock::advance(Nanos d) {
    move([d](SteadyTime now) { return now + d; });
}

void ManualClock::advanceTo(SteadyTime t) {
    move([t](SteadyTime now) { return std::max(now, t); });
}

void ManualClock::move(const std::function<SteadyTime(SteadyTime)>& to) {
    std::vector<std::shared_ptr<Waitable>> due;
    {
        std::lock_guard lock(mutex_);
        now_ = to(now_);
        for (auto& [id, e] : entries_) {
            if (e.deadline <= now_) {
                if (auto w = e.waitable.lock()) due.push_back(std::move(w));
            }
        }
    }
    // mutex_ is released by now. Taking a waiter's mutex while holding it would deadlock with a
    // waiter that is calling now().
    for (auto& w : due) {
        std::lock_guard lock(w->mutex);
        w->cv.notify_all();
    }
}

void ManualClock::awaitWaiters(std::size_t n) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entries_.size() >= n; });
}

std::size_t ManualClock::waiters() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace base::runtime
