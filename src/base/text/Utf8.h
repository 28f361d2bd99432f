#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base::text {

// Appends the UTF-8 encoding of one code point.
inline void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The number of UTF-16 code units of a UTF-8 text: one per character, two for a character outside the basic plane.
inline std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // a character's first byte
        if (byte >= 0xF0) ++units;           // four-byte sequences need a surrogate pair
    }
    return units;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes with every byte that does not belong to a well-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view bytes);

}  // namespace base::text
