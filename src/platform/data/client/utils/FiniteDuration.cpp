/*
 * Keeps a length and its unit beside the same span in nanoseconds, which is computed on
 * construction and used for comparison. A table indexed by the unit supplies both the factor and
 * the name. `fromNanos` chooses a unit and then goes through the same range-checking constructor.
 */
#include "platform/data/client/utils/FiniteDuration.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace ostrel::platform::data::client {

namespace {

struct UnitInfo {
    std::int64_t nanos;
    const char* name;
};

// By unit, in the order of TimeUnit.
constexpr UnitInfo Units[] = {
    {1, "nanosecond"},          {1'000, "microsecond"},      {1'000'000, "millisecond"},  {1'000'000'000, "second"},
    {60'000'000'000, "minute"}, {3'600'000'000'000, "hour"}, {86'400'000'000'000, "day"},
};

// A value outside TimeUnit is taken as nanoseconds.
const UnitInfo& infoOf(TimeUnit unit) {
    // A negative unit becomes a huge index and so falls back to the first row too.
    const auto index = static_cast<std::size_t>(unit);
    return index < std::size(Units) ? Units[index] : Units[0];
}

}  // namespace

std::int64_t nanosPerUnit(TimeUnit unit) {
    return infoOf(unit).nanos;
}

const char* unitName(TimeUnit unit) {
    return infoOf(unit).name;
}

FiniteDuration::FiniteDuration(std::int64_t length, TimeUnit unit) : length_(length), unit_(unit) {
    if (__builtin_mul_overflow(length, nanosPerUnit(unit), &nanos_)) {
        throw std::invalid_argument("requirement failed: Duration is limited to +-(2^63-1)ns (ca. 292 years)");
    }
}

FiniteDuration FiniteDuration::fromNanos(std::int64_t nanos) {
    static const TimeUnit order[] = {TimeUnit::Days,    TimeUnit::Hours,        TimeUnit::Minutes,
                                     TimeUnit::Seconds, TimeUnit::Milliseconds, TimeUnit::Microseconds};
    // Zero is a multiple of every unit and would come out as 0 days; it stays in nanoseconds.
    if (nanos != 0) {
        for (auto u : order) {
            // Tried from the largest unit down: 90,000,000,000 ns is no whole number of minutes
            // and becomes 90 seconds.
            if (nanos % nanosPerUnit(u) == 0) return FiniteDuration(nanos / nanosPerUnit(u), u);
        }
    }
    return FiniteDuration(nanos, TimeUnit::Nanoseconds);
}

std::string FiniteDuration::toString() const {
    return std::to_string(length_) + " " + unitName(unit_) + (length_ == 1 ? "" : "s");
}

}  // namespace ostrel::platform::data::client
