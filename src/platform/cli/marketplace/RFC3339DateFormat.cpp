#include "platform/cli/marketplace/RFC3339DateFormat.h"

#include <cstdio>

namespace ostrel::platform::cli::marketplace {

std::string RFC3339DateFormat::format(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    const auto millis = floor<milliseconds>(instant);
    const auto days = floor<std::chrono::days>(millis);
    const year_month_day date{days};
    const hh_mm_ss<milliseconds> time{millis - days};
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return out;
}

}  // namespace ostrel::platform::cli::marketplace
