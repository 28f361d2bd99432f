#include "platform/cli/converters/DateTimeToMillisConverter.h"

#include <chrono>
#include <optional>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {
namespace {

// Reads exactly `count` digits at `pos`.
std::optional<int> digitsAt(const std::string& text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<std::int64_t> parse(const std::string& text) {
    // Field: separator before it, position, width, range.
    struct Field {
        char separator;
        int min, max;
    };
    static constexpr Field fields[] = {{'-', 1, 12}, {'-', 1, 31}, {'T', 0, 23}, {':', 0, 59}, {':', 0, 59}};
    auto year = digitsAt(text, 0, 4);
    if (!year) return std::nullopt;
    int values[5] = {1, 1, 0, 0, 0};
    std::size_t pos = 4;
    for (std::size_t f = 0; f < 5 && pos < text.size(); ++f) {
        if (text[pos] != fields[f].separator) return std::nullopt;
        auto value = digitsAt(text, pos + 1, 2);
        if (!value || *value < fields[f].min || *value > fields[f].max) return std::nullopt;
        values[f] = *value;
        pos += 3;
    }
    if (pos != text.size()) return std::nullopt;
    using namespace std::chrono;
    year_month_day date{std::chrono::year(*year), month(static_cast<unsigned>(values[0])),
                        day(static_cast<unsigned>(values[1]))};
    if (!date.ok()) return std::nullopt;
    auto time = sys_days(date) + hours(values[2]) + minutes(values[3]) + seconds(values[4]);
    return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

std::int64_t DateTimeToMillisConverter::convert(const std::string& value) const {
    auto millis = parse(value);
    if (!millis) {
        throw ParameterException("cannot parse date value");
    }
    return *millis;
}

std::int64_t DateTimeToMillisWithNoneConverter::convert(const std::string& value) const {
    if (base::text::equalsIgnoreCase(value, "none")) {
        return NONE;
    }
    return DateTimeToMillisConverter().convert(value);
}

}  // namespace ostrel::platform::cli
