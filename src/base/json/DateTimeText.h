#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// ISO-8601 texts of instants, in UTC, and of date-times with the offset and zone they were written with.
namespace base::json {

using TimePoint = std::chrono::system_clock::time_point;

// A date-time as written: the instant, the offset from UTC of its local time, and the region zone id that followed
// it in square brackets, if any (kept as text: no zone rules are applied).
struct ZonedDateTime {
    TimePoint instant;
    std::chrono::seconds offset{0};
    std::optional<std::string> zone;
    bool operator==(const ZonedDateTime&) const = default;
};

// "yyyy-MM-ddTHH:mm", then ":ss" only when the seconds or the fraction are not zero, then the fraction when not
// zero in 3, 6 or 9 digits (the fewest that hold it exactly), then "Z": 2023-04-05T06:07:08.120Z,
// 2023-04-05T06:07Z. A year beyond 9999 gets a leading "+".
std::string formatDateTime(TimePoint instant);

// As formatDateTime, but the seconds are always written: 2024-05-06T07:08:00Z.
std::string formatInstant(TimePoint instant);

// Reads "yyyy-MM-ddTHH:mm[:ss[.f…]]" followed by "Z" or an offset "±hh:mm[:ss]" (a zone name in square brackets
// after it is ignored), with 1 to 9 fraction digits; a leading "+" or "-" on the year is accepted. No value for any
// other text or a date or time out of range.
std::optional<TimePoint> parseDateTime(std::string_view text);

// The same text with its offset and zone id kept.
std::optional<ZonedDateTime> parseZonedDateTime(std::string_view text);

// The local date-time as formatDateTime writes it, then "Z" for a zero offset or "±hh:mm[:ss]", then "[zone]" when
// there is one: 2023-04-05T08:07:08.120+02:00[Europe/Paris]. Reads back through parseZonedDateTime to the same value.
std::string formatZonedDateTime(const ZonedDateTime& dateTime);

}  // namespace base::json
