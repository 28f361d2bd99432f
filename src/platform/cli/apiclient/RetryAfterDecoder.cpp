/*
 * Turns a "Retry-After" value into a point in time. A value of digits alone is added to `now` as
 * seconds, with a cap; any other goes to a parser of fixed character positions that yields no time
 * as soon as something does not fit. Both ways limit large values before converting them to the
 * clock's own unit, where they could overflow.
 */
#include "platform/cli/apiclient/RetryAfterDecoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "base/text/Text.h"

namespace ostrel::platform::cli::apiclient {

namespace {

// The order matters: the index plus one is compared with the ISO weekday number (Monday 1, Sunday
// 7), and for the months below it is the month number.
constexpr std::array<std::string_view, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Exactly `width` digits at `at`.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t width) {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

template <std::size_t N>
std::optional<unsigned> nameIndex(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) return static_cast<unsigned>(i);
    }
    return std::nullopt;
}

// "Sun, 06 Nov 1994 08:49:37 GMT": 29 characters.
std::optional<RetryAfterDecoder::TimePoint> parseHttpDate(std::string_view text) {
    using namespace std::chrono;
    // The length is tested first, so the fixed positions after it all lie inside the text.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT") {
        return std::nullopt;
    }
    const auto dayName = nameIndex(kDays, text.substr(0, 3));
    const auto month = nameIndex(kMonths, text.substr(8, 3));
    const auto day = digitsAt(text, 5, 2);
    const auto year = digitsAt(text, 12, 4);
    const auto hour = digitsAt(text, 17, 2);
    const auto minute = digitsAt(text, 20, 2);
    const auto second = digitsAt(text, 23, 2);
    if (!dayName || !month || !day || !year || !hour || !minute || !second) return std::nullopt;
    // A second of 60 is let through for leap seconds: 23:59:60 becomes 00:00:00 of the next day.
    if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const year_month_day date{std::chrono::year(*year), std::chrono::month(*month + 1),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    const sys_days days(date);
    // The day name must be the date's own (Monday first).
    if (std::chrono::weekday(days).iso_encoding() != *dayName + 1) return std::nullopt;
    const sys_seconds at = days + hours(*hour) + minutes(*minute) + seconds(*second);
    // A date outside the clock's range (about the years 1677 to 2262) is the nearest time it holds.
    const auto earliest = time_point_cast<seconds>(RetryAfterDecoder::TimePoint::min());
    const auto latest = time_point_cast<seconds>(RetryAfterDecoder::TimePoint::max());
    // Clamped in whole seconds, because the cast to a finer unit could overflow: on a nanosecond
    // clock the year 9999 becomes `latest`.
    return time_point_cast<RetryAfterDecoder::TimePoint::duration>(std::clamp(at, earliest, latest));
}

}  // namespace

std::optional<RetryAfterDecoder::TimePoint> RetryAfterDecoder::apply(std::string_view value, TimePoint now) {
    if (base::text::isDigits(value)) {
        std::int64_t seconds = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // A number too large for any clock waits as long as the retry policy allows at most.
        constexpr std::int64_t kLongest = 100LL * 365 * 24 * 3600;
        // On overflow std::from_chars leaves `seconds` at 0, so the error must be tested too, or a
        // huge number would mean no wait. The cap is 3,153,600,000 seconds, about 3.15e18
        // nanoseconds, which leaves room for a present-day `now` in a signed 64-bit count.
        if (error == std::errc::result_out_of_range || seconds > kLongest) seconds = kLongest;
        (void)end;
        return now + std::chrono::seconds(seconds);
    }
    return parseHttpDate(value);
}

}  // namespace ostrel::platform::cli::apiclient
