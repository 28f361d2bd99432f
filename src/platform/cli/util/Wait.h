#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/runtime/Clock.h"

namespace ostrel::platform::cli {

class ConsolePrinter;

// A blocking wait of whole seconds on the run's clock (ExecutionContext::clock), so that a test's clock records
// the wait instead of sleeping.
class Wait {
public:
    // What an interrupt of the process (CTRL-C, SIGTERM) during a wait does instead of ending the process.
    class OnInterrupt {
    public:
        // The wait fails with this message.
        static OnInterrupt fail(std::string message = "Operation was interrupted") {
            return OnInterrupt(std::move(message), nullptr);
        }
        // The wait ends early, the interruption is reported on standard error, and the caller goes on.
        static OnInterrupt goOn(const ConsolePrinter& console) { return OnInterrupt(std::nullopt, &console); }

    private:
        friend class Wait;
        OnInterrupt(std::optional<std::string> failure, const ConsolePrinter* report)
            : failure_(std::move(failure)), report_(report) {}

        std::optional<std::string> failure_;
        const ConsolePrinter* report_;
    };

    // Blocks the calling thread for `seconds` of the clock's time; 0 or less returns at once. An interrupt of the
    // process during the wait does what `onInterrupt` says: by default it fails the wait with "Operation was
    // interrupted".
    static void sleep(base::runtime::Clock& clock, std::int64_t seconds,
                      const OnInterrupt& onInterrupt = OnInterrupt::fail());
};

}  // namespace ostrel::platform::cli
