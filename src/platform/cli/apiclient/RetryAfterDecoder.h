#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace ostrel::platform::cli::apiclient {

// Reads a "Retry-After" value: only the digits 0 to 9 are a number of seconds from `now`; anything else is read as an
// HTTP date "EEE, dd MMM yyyy HH:mm:ss GMT" (English names, UTC); neither gives no time.
class RetryAfterDecoder {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static std::optional<TimePoint> apply(std::string_view value, TimePoint now);
};

}  // namespace ostrel::platform::cli::apiclient
