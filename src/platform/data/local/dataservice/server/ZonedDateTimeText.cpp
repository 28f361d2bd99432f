#include "platform/data/local/dataservice/server/ZonedDateTimeText.h"

#include <charconv>
#include <cstdio>

namespace ostrel::platform::data::local::dataservice::server {

namespace {

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string formatZonedDateTime(const ZonedDateTime& value) {
    using namespace std::chrono;
    const auto local = value.instant + value.offset;
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss<nanoseconds> time(local - day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    std::string out = text;
    if (const auto nanos = time.subseconds().count(); nanos != 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, "%09ld", static_cast<long>(nanos));
        std::string digitsText = fraction;
        while (digitsText.back() == '0') digitsText.pop_back();
        out += "." + digitsText;
    }
    const auto offset = value.offset.count();
    if (offset == 0) return out + "Z";
    const long magnitude = offset < 0 ? -offset : offset;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
    out += text;
    if (magnitude % 60 != 0) {
        std::snprintf(text, sizeof text, ":%02ld", magnitude % 60);
        out += text;
    }
    return out;
}

std::optional<ZonedDateTime> parseZonedDateTime(std::string_view text) {
    using namespace std::chrono;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digits(text, 0, 4, y) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, mo) || text[7] != '-' ||
        !digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != 't') || !digits(text, 11, 2, h) || text[13] != ':' ||
        !digits(text, 14, 2, mi) || text[16] != ':' || !digits(text, 17, 2, s)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    long nanos = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int count = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (++count > 9) return std::nullopt;
            nanos = nanos * 10 + (text[at] - '0');
            ++at;
        }
        if (count == 0) return std::nullopt;
        for (int i = count; i < 9; ++i) nanos *= 10;
    }
    long offset = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        int oh = 0, om = 0, os = 0;
        if (!digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, om)) {
            return std::nullopt;
        }
        at += 6;
        if (at < text.size() && text[at] == ':') {
            if (!digits(text, at + 1, 2, os)) return std::nullopt;
            at += 3;
        }
        if (oh > 18 || om > 59 || os > 59) return std::nullopt;
        offset = sign * (oh * 3600L + om * 60L + os);
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const auto local = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + nanoseconds(nanos);
    return ZonedDateTime{local - seconds(offset), seconds(offset)};
}

}  // namespace ostrel::platform::data::local::dataservice::server
