/*
 * Holds formatZonedDateTime and parseZonedDateTime to one text form by running a shared table
 * through both directions, then checks texts that only the parser meets: lower-case letters, a
 * zero offset spelled out, and malformed input, which yields an empty result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/local/dataservice/server/ZonedDateTimeText.h"

namespace {

using namespace ostrel::platform::data::local::dataservice::server;
using namespace std::chrono;

ZonedDateTime at(int y, unsigned mo, unsigned d, int h, int mi, int s, long nanos, seconds offset) {
    const auto local =
        sys_days(year_month_day{year(y), month(mo), day(d)}) + hours(h) + minutes(mi) + seconds(s) + nanoseconds(nanos);
    // The arguments are wall-clock time at the offset, so the offset is subtracted to get the
    // instant: 05:06:07 at +01:00 is stored as 04:06:07 UTC.
    return ZonedDateTime{local - offset, offset};
}

TEST(ZonedDateTimeTextTest, WriteAndRead) {
    const struct {
        ZonedDateTime value;
        std::string text;
    } cases[] = {
        {at(2021, 3, 4, 5, 6, 7, 0, seconds(0)), "2021-03-04T05:06:07Z"},
        {at(2021, 3, 4, 5, 6, 7, 250000000, hours(1)), "2021-03-04T05:06:07.25+01:00"},
        {at(2021, 3, 4, 5, 6, 0, 1, -minutes(330)), "2021-03-04T05:06:00.000000001-05:30"},
        {at(1999, 12, 31, 23, 59, 59, 0, seconds(3725)), "1999-12-31T23:59:59+01:02:05"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(formatZonedDateTime(test.value), test.text);
        EXPECT_EQ(parseZonedDateTime(test.text), test.value) << test.text;
    }
    EXPECT_EQ(parseZonedDateTime("2021-03-04t05:06:07z"), at(2021, 3, 4, 5, 6, 7, 0, seconds(0)));
    // The two spellings of a zero offset are read alike, and writing always picks Z.
    EXPECT_EQ(formatZonedDateTime(*parseZonedDateTime("2021-03-04T05:06:07+00:00")), "2021-03-04T05:06:07Z");
    // Among the refusals are a missing offset, 30 February, a dot without digits, hour 24 and a
    // one-digit offset hour.
    for (const std::string bad :
         {"2021-03-04", "2021-03-04T05:06:07", "2021-02-30T05:06:07Z", "2021-03-04T05:06Z", "2021-03-04T05:06:07.Z",
          "2021-03-04T05:06:07Zx", "x021-03-04T05:06:07Z", "2021-03-04T24:00:00Z", "2021-03-04T05:06:07+1:00"}) {
        EXPECT_FALSE(parseZonedDateTime(bad)) << bad;
    }
}

}  // namespace
