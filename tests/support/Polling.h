#pragma once

#include <chrono>
#include <thread>

namespace support {

// How long a test waits for background work (a job, a publication) before it fails: far beyond what the work takes
// on an idle machine, so a machine loaded by other tests' writes and syncs does not fail it.
inline constexpr std::chrono::seconds BackgroundWorkLimit{120};

// Calls `done` until it returns true or `limit` has passed; whether it returned true. Yields between calls, or sleeps
// `pause` when one is given.
template <class Done>
bool pollUntil(Done&& done, std::chrono::steady_clock::duration limit = BackgroundWorkLimit,
               std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (pause.count() > 0) {
            std::this_thread::sleep_for(pause);
        } else {
            std::this_thread::yield();
        }
    }
}

}  // namespace support
