#include "base/text/Text.h"

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <charconv>

namespace base::text {

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> digitsToLong(std::string_view text) {
    if (!isDigits(text)) return std::nullopt;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

namespace {

bool isWhitespace(char c) {
    return WHITESPACE.find(c) != std::string_view::npos;
}

char lowerOf(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(char a, char b) {
    return lowerOf(a) == lowerOf(b);
}

}  // namespace

std::string_view trim(std::string_view text) {
    return boost::algorithm::trim_copy_if(text, isWhitespace);
}

std::string_view trim(std::string_view text, std::string_view chars) {
    return boost::algorithm::trim_copy_if(text, [chars](char c) { return chars.find(c) != std::string_view::npos; });
}

bool isBlank(std::string_view text) {
    return boost::algorithm::all(text, isWhitespace);
}

std::optional<std::string> nonBlank(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = trim(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::string> nonBlank(const char* text) {
    if (text == nullptr) return std::nullopt;
    return nonBlank(std::string_view(text));
}

// Only ASCII letters change, whatever locale the process has chosen (as the classic locale maps them), without a
// look-up of the locale's facet for each byte.
std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerOf(c);
    return out;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return boost::algorithm::equals(a, b, sameIgnoringCase);
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return boost::algorithm::starts_with(text, prefix, sameIgnoringCase);
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, text, [separator](char c) { return c == separator; });
    return pieces;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (auto piece : pieces) size += piece.size();
    std::string out;
    out.reserve(size);
    for (auto piece : pieces) out += piece;
    return out;
}

std::string utcMillisText(std::chrono::system_clock::time_point instant) {
    // Calendar arithmetic only: no time-zone state (and its lock) is consulted for UTC.
    using namespace std::chrono;
    const auto millis = floor<milliseconds>(instant);
    const auto day = floor<days>(millis);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{millis - day};
    const int year = static_cast<int>(date.year());
    // Written digit by digit: this runs for every request the data client records. The clock's range (years 1678 to
    // 2261) always has four digits.
    std::string out = "0000-00-00T00:00:00.000Z";
    const auto put = [&](std::size_t end, unsigned value, int width) {
        for (int i = 0; i < width; ++i, value /= 10)
            out[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(3, static_cast<unsigned>(year), 4);
    put(6, static_cast<unsigned>(date.month()), 2);
    put(9, static_cast<unsigned>(date.day()), 2);
    put(12, static_cast<unsigned>(time.hours().count()), 2);
    put(15, static_cast<unsigned>(time.minutes().count()), 2);
    put(18, static_cast<unsigned>(time.seconds().count()), 2);
    put(22, static_cast<unsigned>(time.subseconds().count()), 3);
    return out;
}

}  // namespace base::text
