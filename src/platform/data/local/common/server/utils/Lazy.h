#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace ostrel::platform::data::local::common::server::utils {

// A member of a long-lived object made on its first read, at most once, under the object's lock. A read of a made
// value takes no lock. A making that fails is not kept: the failure goes to the reader and the next read makes the
// value again.
template <class T>
class Lazy {
public:
    Lazy(std::mutex& lock, std::function<T()> make) : lock_(lock), make_(std::move(make)) {}
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    const T& get() {
        if (done_.load(std::memory_order_acquire)) return *value_;
        std::lock_guard guard(lock_);
        if (!done_.load(std::memory_order_relaxed)) {
            value_.emplace(make_());
            // The value is published before the flag: a lock-free reader never sees the flag without it.
            done_.store(true, std::memory_order_release);
        }
        return *value_;
    }

    bool isMade() const { return done_.load(std::memory_order_acquire); }

private:
    std::mutex& lock_;
    std::function<T()> make_;
    std::optional<T> value_;
    std::atomic<bool> done_{false};
};

}  // namespace ostrel::platform::data::local::common::server::utils
