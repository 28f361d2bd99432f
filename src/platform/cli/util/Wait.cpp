#include "platform/cli/util/Wait.h"

#include <chrono>
#include <stdexcept>

#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/InterruptibleClock.h"

namespace ostrel::platform::cli {

void Wait::sleep(base::runtime::Clock& clock, std::int64_t seconds, const OnInterrupt& onInterrupt) {
    if (seconds <= 0) return;
    try {
        InterruptibleClock(clock).sleepFor(std::chrono::seconds(seconds));
    } catch (const SleepInterruptedException& interrupted) {
        if (onInterrupt.failure_) throw std::runtime_error(*onInterrupt.failure_);
        onInterrupt.report_->printWarningToStderr(interrupted.what());
    }
}

}  // namespace ostrel::platform::cli
