/*
 * Converts between instants and ISO-8601 texts. Both directions pass through local time:
 * formatting adds the offset to the instant before splitting it into date and time, and parsing
 * subtracts the offset from the fields it read. The parser moves a cursor over the text once,
 * gives up at the first mismatch, and checks the ranges of the date and time only after the whole
 * text has matched.
 */
#include "base/json/DateTimeText.h"

#include <cstdio>

namespace base::json {

namespace {

// The local date-time without its zone designator.
std::string formatLocal(TimePoint instant, bool alwaysSeconds) {
    using namespace std::chrono;
    const auto nanos = time_point_cast<nanoseconds>(instant);
    // Rounds down, also before 1970, so that the time of day is not negative: one minute before
    // the epoch is day -1 at 23:59.
    const auto day = floor<days>(nanos);
    const year_month_day date{day};
    const hh_mm_ss<nanoseconds> time{nanos - day};
    const int year = static_cast<int>(date.year());
    char buffer[64];
    std::string text;
    if (year > 9999) {
        std::snprintf(buffer, sizeof buffer, "+%d", year);
    } else if (year < 0) {
        std::snprintf(buffer, sizeof buffer, "-%04d", -year);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d", year);
    }
    text += buffer;
    std::snprintf(buffer, sizeof buffer, "-%02u-%02uT%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()));
    text += buffer;
    const auto seconds = time.seconds().count();
    const auto fraction = time.subseconds().count();
    // A fraction needs the seconds in front of it, so half a second past 06:07 gives 06:07:00.500.
    if (alwaysSeconds || seconds != 0 || fraction != 0) {
        std::snprintf(buffer, sizeof buffer, ":%02d", static_cast<int>(seconds));
        text += buffer;
    }
    if (fraction != 0) {
        // The zero-padded width keeps the leading zeros: 120000000 ns gives .120, 120500000 gives
        // .120500 and 1 gives .000000001.
        if (fraction % 1000000 == 0) {
            std::snprintf(buffer, sizeof buffer, ".%03lld", static_cast<long long>(fraction / 1000000));
        } else if (fraction % 1000 == 0) {
            std::snprintf(buffer, sizeof buffer, ".%06lld", static_cast<long long>(fraction / 1000));
        } else {
            std::snprintf(buffer, sizeof buffer, ".%09lld", static_cast<long long>(fraction));
        }
        text += buffer;
    }
    return text;
}

std::string format(TimePoint instant, bool alwaysSeconds) {
    return formatLocal(instant, alwaysSeconds) + 'Z';
}

// A cursor over the text that moves forward only. A failed digits call may already have consumed
// some digits, so callers give up instead of trying another reading.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    // The '\0' at the end matches no character that the parser asks for, so accept needs no end
    // check of its own.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool accept(char c) {
        if (peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    // Exactly `count` digits, or at least `count` when `atLeast`.
    std::optional<long long> digits(std::size_t count, bool atLeast = false) {
        long long value = 0;
        std::size_t read = 0;
        // The limit of 12 digits keeps the value far inside a long long; a 13th digit stays unread
        // and fails the next accept. With a count of 2, "123" gives 12 and leaves "3".
        while (!atEnd() && peek() >= '0' && peek() <= '9' && (atLeast || read < count) && read < 12) {
            value = value * 10 + (peek() - '0');
            ++pos_;
            ++read;
        }
        if (read < count) {
            return std::nullopt;
        }
        return value;
    }
    std::string_view rest() const { return text_.substr(pos_); }
    std::size_t position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string formatDateTime(TimePoint instant) {
    return format(instant, false);
}

std::string formatInstant(TimePoint instant) {
    return format(instant, true);
}

// The offset is already worked into the instant, so dropping it loses no time; a malformed zone
// part still makes the whole text fail.
std::optional<TimePoint> parseDateTime(std::string_view text) {
    const auto dateTime = parseZonedDateTime(text);
    if (!dateTime) {
        return std::nullopt;
    }
    return dateTime->instant;
}

std::string formatZonedDateTime(const ZonedDateTime& dateTime) {
    // Shifting the instant by the offset lets the UTC formatter write local time: 06:07Z with 7200
    // seconds comes out as 08:07.
    std::string text = formatLocal(dateTime.instant + dateTime.offset, false);
    const long long offset = dateTime.offset.count();
    if (offset == 0) {
        text += 'Z';
    } else {
        // The sign is taken off first, because division and remainder would carry it into each
        // part: -19800 gives 5 and 30, written -05:30.
        const long long magnitude = offset < 0 ? -offset : offset;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", offset < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60);
        text += buffer;
        if (magnitude % 60 != 0) {
            std::snprintf(buffer, sizeof buffer, ":%02lld", magnitude % 60);
            text += buffer;
        }
    }
    if (dateTime.zone) {
        text += '[';
        text += *dateTime.zone;
        text += ']';
    }
    return text;
}

std::optional<ZonedDateTime> parseZonedDateTime(std::string_view text) {
    using namespace std::chrono;
    Reader reader(text);
    int sign = 1;
    if (reader.accept('-')) {
        sign = -1;
    } else {
        reader.accept('+');
    }
    const auto year = reader.digits(4, true);
    if (!year || !reader.accept('-')) {
        return std::nullopt;
    }
    const auto month = reader.digits(2);
    if (!month || !reader.accept('-')) {
        return std::nullopt;
    }
    const auto dayOfMonth = reader.digits(2);
    if (!dayOfMonth || !(reader.accept('T') || reader.accept('t'))) {
        return std::nullopt;
    }
    const auto hour = reader.digits(2);
    if (!hour || !reader.accept(':')) {
        return std::nullopt;
    }
    const auto minute = reader.digits(2);
    if (!minute) {
        return std::nullopt;
    }
    long long second = 0;
    long long nanos = 0;
    if (reader.accept(':')) {
        const auto s = reader.digits(2);
        if (!s) {
            return std::nullopt;
        }
        second = *s;
        if (reader.accept('.')) {
            int count = 0;
            while (reader.peek() >= '0' && reader.peek() <= '9') {
                // A tenth digit is refused rather than rounded away, since nanoseconds hold nine.
                if (++count > 9) {
                    return std::nullopt;
                }
                nanos = nanos * 10 + (reader.peek() - '0');
                reader.accept(reader.peek());
            }
            if (count == 0) {
                return std::nullopt;
            }
            // Scales the digits read to nanoseconds: ".12" leaves 12 after two digits, and seven
            // more tenfold steps make 120000000.
            for (int k = count; k < 9; ++k) {
                nanos *= 10;
            }
        }
    }
    long long offsetSeconds = 0;
    if (!(reader.accept('Z') || reader.accept('z'))) {
        int offsetSign = 0;
        if (reader.accept('+')) {
            offsetSign = 1;
        } else if (reader.accept('-')) {
            offsetSign = -1;
        } else {
            return std::nullopt;
        }
        const auto offsetHours = reader.digits(2);
        if (!offsetHours || !reader.accept(':')) {
            return std::nullopt;
        }
        const auto offsetMinutes = reader.digits(2);
        if (!offsetMinutes) {
            return std::nullopt;
        }
        long long offsetSecondsPart = 0;
        if (reader.accept(':')) {
            const auto s = reader.digits(2);
            if (!s) {
                return std::nullopt;
            }
            offsetSecondsPart = *s;
        }
        if (*offsetHours > 18 || *offsetMinutes > 59 || offsetSecondsPart > 59) {
            return std::nullopt;
        }
        // The sign applies to the whole sum: -05:30 gives -(18000 + 1800) = -19800.
        offsetSeconds = offsetSign * (*offsetHours * 3600 + *offsetMinutes * 60 + offsetSecondsPart);
    }
    std::optional<std::string> zone;
    if (reader.accept('[')) {
        const auto close = reader.rest().find(']');
        // The first "]" must be the last character of the text, so nothing can follow the zone.
        // Empty brackets give an empty zone id, which is not the same as none.
        if (close == std::string_view::npos || close + 1 != reader.rest().size()) {
            return std::nullopt;
        }
        zone.emplace(reader.rest().substr(0, close));
    } else if (!reader.atEnd()) {
        return std::nullopt;
    }
    const long long fullYear = sign * *year;
    // The fields were read as bare digits and cannot be negative, so upper bounds are enough. A
    // second of 60 and an hour of 24 are refused. The year is checked before the cast below
    // because std::chrono::year holds only this range.
    if (fullYear < -32767 || fullYear > 32767 || *hour > 23 || *minute > 59 || second > 59) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year{static_cast<int>(fullYear)},
                              std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*dayOfMonth)}};
    // Refuses what the digit counts let through, such as month 13, day 0 or 30 February.
    if (!date.ok()) {
        return std::nullopt;
    }
    // Keep inside the range that the clock's nanosecond ticks can hold.
    const auto dayCount = sys_days{date}.time_since_epoch().count();
    // Signed 64-bit nanoseconds reach about 106751 days either side of 1970. Stopping at 106000
    // leaves room for the time of day and the offset added below.
    if (dayCount < -106000 || dayCount > 106000) {
        return std::nullopt;
    }
    // Local time minus offset gives UTC: 08:07+02:00 becomes 06:07Z, and a negative offset moves
    // the instant later.
    const auto instant = sys_days{date} + hours{*hour} + minutes{*minute} + seconds{second} + nanoseconds{nanos} -
                         seconds{offsetSeconds};
    // Where the system clock ticks more coarsely than nanoseconds, the cast drops the digits below
    // its tick.
    return ZonedDateTime{time_point_cast<TimePoint::duration>(instant), seconds{offsetSeconds}, std::move(zone)};
}

}  // namespace base::json
