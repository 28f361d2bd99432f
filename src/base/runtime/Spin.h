#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace base::runtime {

// How long a thread about to sleep for another thread's result watches for it first, while few threads watch at
// once: long enough for a small request on the loopback to come back. On a virtual machine a wake costs the waking
// thread tens of microseconds; a result that comes within the watch costs neither side one.
inline constexpr std::chrono::microseconds SpinBeforeParkWhileSpare{150};

// How a spin waits between two looks.
enum class SpinPause {
    Yield,  // gives the processor away: on a loaded machine one look can come milliseconds after the last
    Relax,  // keeps it, with the processor's spin-wait hint: the budget holds however loaded the machine is
};

// Whether `done()` holds within `budget`.
template <class Done>
bool spinUntil(std::chrono::microseconds budget, Done&& done, SpinPause pause = SpinPause::Yield) {
    if (done()) return true;
    const auto until = std::chrono::steady_clock::now() + budget;
    do {
        if (pause == SpinPause::Yield) {
            std::this_thread::yield();
        } else {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (done()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

namespace detail {
// Threads inside watchBeforePark.
inline std::atomic<unsigned> watchers{0};
inline unsigned spareWatchers() {
    static const unsigned spare = std::max(1U, std::thread::hardware_concurrency() / 4);
    return spare;
}
}  // namespace detail

// Watches for `done()` for SpinBeforeParkWhileSpare before a blocking wait parks, while a quarter of the processors
// or fewer are watching. With more watchers the wait parks at once: their watches would take the processors that
// produce the results (16 callers of small requests on 15 processors each got their answers 4 % sooner).
template <class Done>
bool watchBeforePark(Done&& done) {
    const bool few = detail::watchers.fetch_add(1, std::memory_order_relaxed) < detail::spareWatchers();
    const bool seen = few ? spinUntil(SpinBeforeParkWhileSpare, done) : done();
    detail::watchers.fetch_sub(1, std::memory_order_relaxed);
    return seen;
}

}  // namespace base::runtime
