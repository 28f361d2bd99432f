#pragma once

#include <ctime>

// Windows: the POSIX thread-safe time conversions, on the C runtime's _s forms. On other systems <ctime> has them.
#ifdef _WIN32
inline std::tm* gmtime_r(const std::time_t* seconds, std::tm* out) {
    return gmtime_s(out, seconds) == 0 ? out : nullptr;
}

inline std::tm* localtime_r(const std::time_t* seconds, std::tm* out) {
    return localtime_s(out, seconds) == 0 ? out : nullptr;
}
#endif
