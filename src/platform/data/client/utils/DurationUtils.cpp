/*
 * Turns duration texts and second-and-nanosecond pairs into 64-bit nanosecond counts. `parse`
 * strips white space, settles the infinite forms, then splits the rest into a number and a unit
 * word looked up in a table built once. Whole numbers are scaled in integers so that no digit is
 * lost; only a number with a point goes through floating point. The `asFiniteDuration` forms end
 * in `FiniteDuration::fromNanos`, which picks the unit, so the unit written in a text is not kept.
 */
#include "platform/data/client/utils/DurationUtils.h"

#include <cctype>
#include <cmath>
#include <map>

namespace ostrel::platform::data::client {

namespace {

const std::map<std::string, TimeUnit, std::less<>>& unitWords() {
    static const std::map<std::string, TimeUnit, std::less<>> words = [] {
        std::map<std::string, TimeUnit, std::less<>> m;
        auto add = [&](TimeUnit u, const char* shortForm, std::initializer_list<const char*> longForms) {
            m[shortForm] = u;
            for (auto* w : longForms) {
                m[w] = u;
                // Plurals come from the long forms only, so "mins" is known and "ds" is not.
                m[std::string(w) + "s"] = u;
            }
        };
        add(TimeUnit::Days, "d", {"day"});
        add(TimeUnit::Hours, "h", {"hr", "hour"});
        add(TimeUnit::Minutes, "m", {"min", "minute"});
        add(TimeUnit::Seconds, "s", {"sec", "second"});
        add(TimeUnit::Milliseconds, "ms", {"milli", "millisecond"});
        add(TimeUnit::Microseconds, "\xC2\xB5s", {"micro", "microsecond"});
        add(TimeUnit::Nanoseconds, "ns", {"nano", "nanosecond"});
        return m;
    }();
    return words;
}

}  // namespace

Duration DurationUtils::parse(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) s += c;
    }
    if (s == "Inf" || s == "PlusInf" || s == "+Inf") return {Duration::Kind::PlusInf, 0};
    if (s == "MinusInf" || s == "-Inf") return {Duration::Kind::MinusInf, 0};

    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    auto digitsStart = i;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
    auto number = s.substr(0, i);
    auto unit = s.substr(i);
    auto found = unitWords().find(unit);
    // The check for digits also ensures that `number` is not empty before its last character is
    // read below.
    if (i == digitsStart || found == unitWords().end()) throw DurationFormatException(std::string(text));
    // Refuses "1.2.3", "1." and ".5", which the library conversion would otherwise take whole or
    // in part.
    if (number.find('.') != number.rfind('.') || number.back() == '.' || number[digitsStart] == '.') {
        throw DurationFormatException(std::string(text));
    }
    auto perUnit = nanosPerUnit(found->second);
    if (number.find('.') == std::string::npos) {
        std::int64_t length = 0;
        try {
            length = std::stoll(number);
        } catch (const std::exception&) {
            throw DurationFormatException(std::string(text));
        }
        std::int64_t nanos = 0;
        if (__builtin_mul_overflow(length, perUnit, &nanos)) {
            throw std::invalid_argument("Duration is limited to +-(2^63-1)ns (ca. 292 years)");
        }
        return {Duration::Kind::Finite, nanos};
    }
    // For "1.5h", 1.5 times 3,600,000,000,000 is 5,400,000,000,000 ns. The limit is checked before
    // rounding, because `llround` has no defined result beyond its range.
    long double value = std::stold(number) * static_cast<long double>(perUnit);
    if (std::fabs(value) >= 9.2233720368547758e18L) {
        throw std::invalid_argument("Duration is limited to +-(2^63-1)ns (ca. 292 years)");
    }
    return {Duration::Kind::Finite, static_cast<std::int64_t>(std::llround(value))};
}

FiniteDuration DurationUtils::asFiniteDuration(std::int64_t seconds, std::int32_t nanoPart) {
    std::int64_t s = seconds;
    std::int64_t n = nanoPart;
    // Gives both parts the same sign so that the product alone does not overflow near the lower
    // bound. For -9223372037 s and 145224192 ns, the seconds alone are out of range; as
    // -9223372036 s and -854775808 ns they add up to exactly the smallest 64-bit value.
    if (s < 0 && n > 0) {
        s += 1;
        n -= 1'000'000'000;
    }
    std::int64_t total = 0;
    if (__builtin_mul_overflow(s, std::int64_t{1'000'000'000}, &total) || __builtin_add_overflow(total, n, &total)) {
        throw std::overflow_error("long overflow");
    }
    return FiniteDuration::fromNanos(total);
}

FiniteDuration DurationUtils::asFiniteDuration(std::chrono::nanoseconds d) {
    return FiniteDuration::fromNanos(d.count());
}

FiniteDuration DurationUtils::asFiniteDuration(const Duration& d) {
    if (!d.isFinite()) throw std::invalid_argument("requirement failed: Duration must be finite");
    return FiniteDuration::fromNanos(d.nanos);
}

}  // namespace ostrel::platform::data::client
