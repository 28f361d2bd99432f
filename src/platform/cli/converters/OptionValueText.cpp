#include "platform/cli/converters/OptionValueText.h"

#include <algorithm>

#include "base/text/Text.h"

namespace ostrel::platform::cli::option_text {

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
