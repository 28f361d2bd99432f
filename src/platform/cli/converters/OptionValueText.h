#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Small text helpers shared by the option converters and validators.
namespace ostrel::platform::cli::option_text {

// The text before the first separator and, when the separator occurs, the text after it.
std::pair<std::string, std::optional<std::string>> splitAtFirst(std::string_view text, char separator);
// Whether the value equals one of the words exactly.
bool isOneOf(std::string_view value, std::initializer_list<std::string_view> words);
// "[a, b, c]".
std::string bracketed(std::initializer_list<std::string_view> words);

}  // namespace ostrel::platform::cli::option_text
