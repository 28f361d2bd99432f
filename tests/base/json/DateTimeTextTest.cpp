/*
 * Checks that points in time turn into ISO-8601 text and back. A table of instants goes through
 * both formatters, and each expected text must also parse back to the same instant. A second test
 * feeds the parser offset forms that the formatter table does not hold, and then texts that must
 * give no value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/DateTimeText.h"

namespace {

using namespace std::chrono;
using base::json::formatDateTime;
using base::json::formatInstant;
using base::json::parseDateTime;
using base::json::TimePoint;

// Builds a UTC instant from calendar parts. The fraction is added as nanoseconds before the cast,
// so a row can differ from a whole second by 5 ns.
TimePoint at(int y, unsigned m, unsigned d, int hh, int mm, int ss, nanoseconds fraction = {}) {
    return time_point_cast<TimePoint::duration>(sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} +
                                                seconds{ss} + fraction);
}

TEST(DateTimeTextTest, Formats) {
    struct Case {
        TimePoint instant;
        std::string dateTime;
        std::string instantText;
    };
    // formatDateTime drops the seconds when they and the fraction are zero, while formatInstant
    // keeps them. A fraction takes three, six or nine digits, so 123400 microseconds print as
    // .123400. The 1969 row lies one millisecond before the epoch, where rounding toward zero
    // would give the wrong second.
    const std::vector<Case> cases = {
        {at(2023, 4, 5, 6, 7, 8, milliseconds{120}), "2023-04-05T06:07:08.120Z", "2023-04-05T06:07:08.120Z"},
        {at(2023, 4, 5, 6, 7, 0), "2023-04-05T06:07Z", "2023-04-05T06:07:00Z"},
        {at(2023, 4, 5, 6, 7, 0, milliseconds{1}), "2023-04-05T06:07:00.001Z", "2023-04-05T06:07:00.001Z"},
        {at(2024, 5, 6, 7, 8, 9), "2024-05-06T07:08:09Z", "2024-05-06T07:08:09Z"},
        {at(2024, 5, 6, 7, 8, 9, microseconds{123400}), "2024-05-06T07:08:09.123400Z", "2024-05-06T07:08:09.123400Z"},
        {at(2024, 5, 6, 7, 8, 9, nanoseconds{5}), "2024-05-06T07:08:09.000000005Z", "2024-05-06T07:08:09.000000005Z"},
        {at(1969, 12, 31, 23, 59, 59, milliseconds{999}), "1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
        {TimePoint{}, "1970-01-01T00:00Z", "1970-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDateTime(c.instant), c.dateTime);
        EXPECT_EQ(formatInstant(c.instant), c.instantText);
        EXPECT_EQ(parseDateTime(c.dateTime), c.instant) << c.dateTime;
        EXPECT_EQ(parseDateTime(c.instantText), c.instant) << c.instantText;
    }
}

TEST(DateTimeTextTest, ParsesOffsetsAndRefusesOtherTexts) {
    // 08:07:08 at +02:00, 00:37:08 at -05:30 and 11:37:08 at +05:30 all name this one instant.
    const auto instant = at(2023, 4, 5, 6, 7, 8);
    EXPECT_EQ(parseDateTime("2023-04-05T08:07:08+02:00"), instant);
    EXPECT_EQ(parseDateTime("2023-04-05T00:37:08-05:30"), instant);
    EXPECT_EQ(parseDateTime("2023-04-05T11:37:08+05:30[Asia/Kolkata]"), instant);
    EXPECT_EQ(parseDateTime("2023-04-05T06:07:08.1Z"), at(2023, 4, 5, 6, 7, 8, milliseconds{100}));
    EXPECT_EQ(parseDateTime("+2023-04-05T06:07:08z"), instant);
    // Among the refusals are a missing offset, 30 February, hour 24, ten fraction digits and an
    // unclosed zone bracket. Failure shows as an empty optional.
    for (const char* text :
         {"", "2023-04-05", "2023-04-05T06:07:08", "2023-02-30T00:00Z", "2023-04-05T24:00Z", "2023-04-05T06:60Z",
          "2023-04-05T06:07:08.Z", "2023-04-05T06:07:08.1234567891Z", "2023-04-05T06:07:08Z junk", "2023-4-05T06:07Z",
          "2023-04-05T06:07+2:00", "2023-04-05T06:07+02:00[open", "9999999-01-01T00:00Z", "yesterday"}) {
        EXPECT_EQ(parseDateTime(text), std::nullopt) << text;
    }
}

}  // namespace
