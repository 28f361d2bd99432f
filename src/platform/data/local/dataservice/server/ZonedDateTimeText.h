#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::platform::data::local::dataservice::server {

// An instant with the zone offset it is shown in.
struct ZonedDateTime {
    std::chrono::sys_time<std::chrono::nanoseconds> instant;
    std::chrono::seconds offset{0};
    bool operator==(const ZonedDateTime&) const = default;
};

// The JSON text of a date-time with a zone: "yyyy-MM-ddTHH:mm:ss", then "." and the fraction of a second with as
// many digits as it needs when it is not zero, then "Z" for a zero offset or "+hh:mm" ("+hh:mm:ss" when the offset
// has seconds): 2021-03-04T05:06:07Z, 2021-03-04T05:06:07.25+01:00.
std::string formatZonedDateTime(const ZonedDateTime& value);

// Reads that form ("T" and "Z" in either case); the zone of the value is its offset. No value for any other text.
std::optional<ZonedDateTime> parseZonedDateTime(std::string_view text);

}  // namespace ostrel::platform::data::local::dataservice::server
