#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers over Boost.Algorithm. Letters are ASCII letters and white space is ASCII white space
// (WHITESPACE) whatever the process locale: bytes from 0x80 up are never changed nor taken as blanks.
namespace base::text {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline constexpr std::string_view WHITESPACE = " \t\n\v\f\r";

// The text without leading and trailing white space; a view into `text`.
std::string_view trim(std::string_view text);
// The text without leading and trailing characters of `chars` (trim(value, " \t") for header values).
std::string_view trim(std::string_view text, std::string_view chars);
// Whether the text is empty or white space only.
bool isBlank(std::string_view text);
// The trimmed text, or none when there is none or it is blank.
std::optional<std::string> nonBlank(std::optional<std::string_view> text);
// The same for a C string, which may be a null pointer (INI readers).
std::optional<std::string> nonBlank(const char* text);

// The text with ASCII letters in lower / upper case.
// Whether the text is one or more ASCII decimal digits.
bool isDigits(std::string_view text);
// The value of a text made only of digits; nothing for any other text or one beyond 64 bits.
std::optional<std::int64_t> digitsToLong(std::string_view text);

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
// Whether both texts are the same when ASCII letter case is ignored.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Whether the text starts with the prefix when ASCII letter case is ignored.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

// The pieces between the separators, empty ones included: "a,,b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string> split(std::string_view text, char separator);

// The pieces with the separator between them; pieces are anything `std::string +=` takes.
template <class Range>
std::string join(const Range& pieces, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& piece : pieces) {
        if (!first) out += separator;
        first = false;
        out += piece;
    }
    return out;
}

// The pieces one after the other, written into one allocation.
std::string concat(std::initializer_list<std::string_view> pieces);

// "YYYY-MM-DDTHH:MM:SS.mmmZ": the instant in UTC to the millisecond (truncated).
std::string utcMillisText(std::chrono::system_clock::time_point instant);

}  // namespace base::text
