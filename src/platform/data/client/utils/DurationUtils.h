#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

// A duration read from configuration: finite, or infinite in either direction.
struct Duration {
    enum class Kind { Finite, PlusInf, MinusInf };
    Kind kind = Kind::Finite;
    std::int64_t nanos = 0;
    bool isFinite() const { return kind == Kind::Finite; }
    bool operator==(const Duration&) const = default;
};

// The parse failure of a duration text; its message is "format error " followed by the text.
class DurationFormatException : public std::invalid_argument {
public:
    explicit DurationFormatException(const std::string& text) : std::invalid_argument("format error " + text) {}
};

namespace DurationUtils {
// Parses "10 minutes", "90s", "1.5 h", "Inf", "-Inf": white space is ignored; units d, day, h, hr, hour, m, min,
// minute, s, sec, second, ms, milli, millisecond, µs, micro, microsecond, ns, nano, nanosecond, all but the
// one-letter forms also with a plural s.
Duration parse(std::string_view text);
// Whole seconds and a nanosecond part of [0, 1e9); fails with std::overflow_error beyond 64-bit nanoseconds.
FiniteDuration asFiniteDuration(std::int64_t seconds, std::int32_t nanoPart);
FiniteDuration asFiniteDuration(std::chrono::nanoseconds d);
// Fails with std::invalid_argument for an infinite duration.
FiniteDuration asFiniteDuration(const Duration& d);
}  // namespace DurationUtils

}  // namespace ostrel::platform::data::client
