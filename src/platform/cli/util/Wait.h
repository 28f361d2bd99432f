#pragma once

#include <cstdint>

#include "base/runtime/Clock.h"

namespace ostrel::platform::cli {

// A blocking wait of whole seconds on the run's clock (ExecutionContext::clock), so that a test's clock records
// the wait instead of sleeping.
class Wait {
public:
    // Blocks the calling thread for `seconds` of the clock's time; 0 or less returns at once. An interrupt of the
    // process during the wait fails it with "Operation was interrupted" instead of ending the process.
    static void sleep(base::runtime::Clock& clock, std::int64_t seconds);
};

}  // namespace ostrel::platform::cli
