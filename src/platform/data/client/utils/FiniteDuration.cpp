#include "platform/data/client/utils/FiniteDuration.h"

#include <stdexcept>

namespace ostrel::platform::data::client {

std::int64_t nanosPerUnit(TimeUnit unit) {
    switch (unit) {
        case TimeUnit::Nanoseconds:
            return 1;
        case TimeUnit::Microseconds:
            return 1'000;
        case TimeUnit::Milliseconds:
            return 1'000'000;
        case TimeUnit::Seconds:
            return 1'000'000'000;
        case TimeUnit::Minutes:
            return 60'000'000'000;
        case TimeUnit::Hours:
            return 3'600'000'000'000;
        case TimeUnit::Days:
            return 86'400'000'000'000;
    }
    return 1;
}

const char* unitName(TimeUnit unit) {
    switch (unit) {
        case TimeUnit::Nanoseconds:
            return "nanosecond";
        case TimeUnit::Microseconds:
            return "microsecond";
        case TimeUnit::Milliseconds:
            return "millisecond";
        case TimeUnit::Seconds:
            return "second";
        case TimeUnit::Minutes:
            return "minute";
        case TimeUnit::Hours:
            return "hour";
        case TimeUnit::Days:
            return "day";
    }
    return "nanosecond";
}

FiniteDuration::FiniteDuration(std::int64_t length, TimeUnit unit) : length_(length), unit_(unit) {
    if (__builtin_mul_overflow(length, nanosPerUnit(unit), &nanos_)) {
        throw std::invalid_argument("requirement failed: Duration is limited to +-(2^63-1)ns (ca. 292 years)");
    }
}

FiniteDuration FiniteDuration::fromNanos(std::int64_t nanos) {
    static const TimeUnit order[] = {TimeUnit::Days,    TimeUnit::Hours,        TimeUnit::Minutes,
                                     TimeUnit::Seconds, TimeUnit::Milliseconds, TimeUnit::Microseconds};
    if (nanos != 0) {
        for (auto u : order) {
            if (nanos % nanosPerUnit(u) == 0) return FiniteDuration(nanos / nanosPerUnit(u), u);
        }
    }
    return FiniteDuration(nanos, TimeUnit::Nanoseconds);
}

std::string FiniteDuration::toString() const {
    return std::to_string(length_) + " " + unitName(unit_) + (length_ == 1 ? "" : "s");
}

}  // namespace ostrel::platform::data::client
