#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base::text {

// Percent-encodes every byte but letters, digits and the characters of `kept` (by default the unreserved
// characters of URIs: "-", ".", "_", "~"), with upper-case hexadecimal digits.
inline std::string percentEncode(std::string_view text, std::string_view kept = "-._~") {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                kept.find(static_cast<char>(c)) != std::string_view::npos;
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// The form encoding of one name or value (application/x-www-form-urlencoded): a blank becomes "+", letters,
// digits and ".-*_" stay, every other byte is percent-encoded.
inline std::string formEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t blank = text.find(' ', start);
        out += percentEncode(
            text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start), ".-*_");
        if (blank == std::string_view::npos) break;
        out += '+';
        start = blank + 1;
    }
    return out;
}

// The value of one hexadecimal digit; -1 for any other character.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes every "%XX" escape (and, when `plusIsBlank`, every "+" as a blank); none for a "%" that does not start a
// valid escape.
inline std::optional<std::string> percentDecodeStrict(std::string_view text, bool plusIsBlank = false) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+' && plusIsBlank) {
            out += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace base::text
