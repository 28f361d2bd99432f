/*
 * Measures, pads and cuts UTF-8 text by code points instead of bytes, counting the bytes that
 * begin one. Padding relies on the length without escape sequences, so coloured and plain text are
 * filled up to the same shown width.
 */
#include "base/console/Padding.h"

namespace base::console {

namespace {

bool isContinuation(unsigned char byte) {
    // Continuation bytes have the bits 10xxxxxx: in the two bytes C3 A9 of "é" only C3 counts.
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t codePointLength(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        if (!isContinuation(byte)) ++count;
    }
    return count;
}

std::size_t displayLength(std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            i += 2;
            // Skips up to the final byte: in ESC [ 3 1 m the digits lie below 0x40 and the 'm'
            // ends it. A sequence cut off by the end of the text is skipped whole.
            while (i < text.size()) {
                auto c = static_cast<unsigned char>(text[i++]);
                if (c >= 0x40 && c <= 0x7E) break;
            }
            continue;
        }
        if (!isContinuation(byte)) ++count;
        ++i;
    }
    return count;
}

std::string padRight(std::string_view text, std::size_t width) {
    std::string result(text);
    auto length = displayLength(text);
    if (length < width) result.append(width - length, ' ');
    return result;
}

std::string padLeft(std::string_view text, std::size_t width) {
    auto length = displayLength(text);
    std::string result;
    if (length < width) result.assign(width - length, ' ');
    result.append(text);
    return result;
}

std::string firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // Cuts just before the next code point begins, so the last one kept retains all its
            // bytes.
            if (seen == count) return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

}  // namespace base::console
