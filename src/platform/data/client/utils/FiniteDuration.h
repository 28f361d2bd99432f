#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

namespace ostrel::platform::data::client {

enum class TimeUnit { Nanoseconds, Microseconds, Milliseconds, Seconds, Minutes, Hours, Days };

// A finite duration that keeps its unit: 5 minutes stays 5 minutes. Text form "5 minutes", "1 second".
// Compared by length in nanoseconds.
class FiniteDuration {
public:
    constexpr FiniteDuration() = default;
    FiniteDuration(std::int64_t length, TimeUnit unit);

    static FiniteDuration seconds(std::int64_t n) { return {n, TimeUnit::Seconds}; }
    static FiniteDuration minutes(std::int64_t n) { return {n, TimeUnit::Minutes}; }
    static FiniteDuration millis(std::int64_t n) { return {n, TimeUnit::Milliseconds}; }
    // The duration of `nanos` in the largest unit that divides it exactly.
    static FiniteDuration fromNanos(std::int64_t nanos);
    static FiniteDuration of(std::chrono::nanoseconds d) { return fromNanos(d.count()); }

    std::int64_t length() const { return length_; }
    TimeUnit unit() const { return unit_; }
    std::int64_t toNanos() const { return nanos_; }
    std::chrono::nanoseconds toChrono() const { return std::chrono::nanoseconds(nanos_); }
    std::string toString() const;

    bool operator==(const FiniteDuration& o) const { return nanos_ == o.nanos_; }
    std::strong_ordering operator<=>(const FiniteDuration& o) const { return nanos_ <=> o.nanos_; }

private:
    std::int64_t length_ = 0;
    TimeUnit unit_ = TimeUnit::Nanoseconds;
    std::int64_t nanos_ = 0;
};

std::int64_t nanosPerUnit(TimeUnit unit);
const char* unitName(TimeUnit unit);

}  // namespace ostrel::platform::data::client
