#include "platform/cli/util/Wait.h"

#include <chrono>

namespace ostrel::platform::cli {

void Wait::sleep(base::runtime::Clock& clock, std::int64_t seconds) {
    if (seconds <= 0) return;
    clock.sleepFor(std::chrono::seconds(seconds));
}

}  // namespace ostrel::platform::cli
