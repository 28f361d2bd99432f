#include "platform/cli/util/InterruptibleClock.h"

#include <optional>

#include "base/sys/Interrupt.h"

namespace ostrel::platform::cli {

bool InterruptibleClock::waitUntil(std::unique_lock<std::mutex>& lock,
                                   const std::shared_ptr<base::runtime::Waitable>& w,
                                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) {
    std::optional<base::sys::InterruptHandler> interrupt;
    interrupt.emplace([w] {
        const std::lock_guard wake(w->mutex);
        w->cv.notify_all();
    });
    const bool result = clock_.waitUntil(lock, w, deadline, [&] { return interrupt->interrupted() || pred(); });
    const bool interrupted = interrupt->interrupted();
    // The handler waits for its running action, which takes the waiter's mutex.
    lock.unlock();
    interrupt.reset();
    lock.lock();
    if (interrupted) throw SleepInterruptedException();
    return result;
}

}  // namespace ostrel::platform::cli
