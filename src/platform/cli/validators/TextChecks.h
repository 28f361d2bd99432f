#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace ostrel::platform::cli::text {

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Without leading and trailing characters up to U+0020.
inline std::string_view trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

inline bool isBlank(std::string_view text) {
    return trim(text).empty();
}

}  // namespace ostrel::platform::cli::text
