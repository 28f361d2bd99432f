#include "platform/cli/converters/OptionValueText.h"

#include <algorithm>
#include <charconv>

#include "base/text/Text.h"

namespace ostrel::platform::cli::option_text {

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> digitsToLong(std::string_view text) {
    if (!isDigits(text)) return std::nullopt;
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::pair<std::string, std::optional<std::string>> splitAtFirst(std::string_view text, char separator) {
    auto at = text.find(separator);
    if (at == std::string_view::npos) return {std::string(text), std::nullopt};
    return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), value) != words.end();
}

std::string bracketed(std::initializer_list<std::string_view> words) {
    return "[" + base::text::join(words, ", ") + "]";
}

}  // namespace ostrel::platform::cli::option_text
