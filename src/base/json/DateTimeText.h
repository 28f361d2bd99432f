#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// ISO-8601 texts of instants, in UTC.
namespace base::json {

using TimePoint = std::chrono::system_clock::time_point;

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

}  // namespace base::json
