#include "platform/cli/util/Wait.h"

#include <chrono>
#include <stdexcept>

#include "platform/cli/util/InterruptibleClock.h"

namespace ostrel::platform::cli {

void Wait::sleep(base::runtime::Clock& clock, std::int64_t seconds) {
    if (seconds <= 0) return;
    try {
        InterruptibleClock(clock).sleepFor(std::chrono::seconds(seconds));
    } catch (const SleepInterruptedException&) {
        throw std::runtime_error("Operation was interrupted");
    }
}

}  // namespace ostrel::platform::cli
