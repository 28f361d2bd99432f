/*
 * Words a duration in the largest unit that divides it without a remainder, for the time-out
 * messages of the blocking iterator.
 */
#include "platform/data/client/facade/IteratorUtils.h"

#include <cstdint>

namespace ostrel::platform::data::client::facade {

std::string IteratorUtils::durationText(std::chrono::nanoseconds d) {
    struct Unit {
        std::int64_t nanos;
        const char* name;
    };
    static const Unit units[] = {{3'600'000'000'000, "hour"}, {60'000'000'000, "minute"}, {1'000'000'000, "second"},
                                 {1'000'000, "millisecond"},  {1'000, "microsecond"},     {1, "nanosecond"}};
    const std::int64_t n = d.count();
    // Zero is divisible by every unit, so the loop would answer "0 hours".
    if (n == 0) return "0 seconds";
    // The units run from large to small, so the first exact divisor wins: 90 minutes leaves a rest
    // in hours and becomes "90 minutes".
    for (const auto& u : units) {
        if (n % u.nanos != 0) continue;
        const std::int64_t length = n / u.nanos;
        return std::to_string(length) + " " + u.name + (length == 1 ? "" : "s");
    }
    return "0 nanoseconds";
}

}  // namespace ostrel::platform::data::client::facade
