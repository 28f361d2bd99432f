#pragma once

#include <ctime>

// Windows: the POSIX thread-safe time conversions, on the C runtime's _s forms. On other systems <ctime> has them.
#ifdef _WIN32
namespace base::sys::detail {
// The C runtime refuses times before 1970. From 1901 to 2099 the calendar repeats every 28 years, weekdays and leap
// days alike, so such a time is converted 28 years (or a multiple) later, and its year moved back.
template <class Convert>
std::tm* convertBefore1970(const std::time_t* seconds, std::tm* out, Convert convert) {
    constexpr std::time_t Cycle = std::time_t(28 * 365 + 7) * 86400;
    std::time_t later = *seconds;
    int years = 0;
    while (later < 0) {
        later += Cycle;
        years += 28;
    }
    if (convert(out, &later) != 0) return nullptr;
    out->tm_year -= years;
    return out;
}
}  // namespace base::sys::detail

inline std::tm* gmtime_r(const std::time_t* seconds, std::tm* out) {
    return base::sys::detail::convertBefore1970(seconds, out, gmtime_s);
}

inline std::tm* localtime_r(const std::time_t* seconds, std::tm* out) {
    return base::sys::detail::convertBefore1970(seconds, out, localtime_s);
}
#endif
