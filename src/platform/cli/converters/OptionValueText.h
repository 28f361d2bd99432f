#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Small text helpers shared by the option converters and validators.
namespace ostrel::platform::cli::option_text {

// Whether the text is one or more ASCII decimal digits.
bool isDigits(std::string_view text);
// The 64-bit value of a text made only of digits; nothing for any other text or one out of range.
std::optional<std::int64_t> digitsToLong(std::string_view text);
// The text before the first separator and, when the separator occurs, the text after it.
std::pair<std::string, std::optional<std::string>> splitAtFirst(std::string_view text, char separator);
// Whether the value equals one of the words exactly.
bool isOneOf(std::string_view value, std::initializer_list<std::string_view> words);
// "[a, b, c]".
std::string bracketed(std::initializer_list<std::string_view> words);

}  // namespace ostrel::platform::cli::option_text
