/*
 * Turns user input into text that a message can show. The loop in of takes one unit at a time:
 * sequenceLength measures the UTF-8 sequence at the current byte, and the result decides whether
 * the unit is copied, escaped as a control character or written as a hexadecimal byte. The limit
 * counts input characters, so an escape such as "\x1b" uses up one of them, not four.
 */
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace {

constexpr char HEX[] = "0123456789abcdef";

// The default range fits an ordinary continuation byte; sequenceLength narrows it for some second
// bytes. A position past the end gives false, so a sequence cut off by the end of the text counts
// as malformed.
bool isContinuation(std::string_view text, std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    if (at >= text.size()) return false;
    auto c = static_cast<unsigned char>(text[at]);
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `at`; 0 when the bytes there are none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return isContinuation(text, at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F would encode a surrogate.
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 the low bound shuts out overlong forms, and after 0xF4 the high bound stops
        // at U+10FFFF.
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) && isContinuation(text, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

void appendByte(std::string& out, unsigned char c) {
    out += "\\x";
    out += HEX[c >> 4];
    out += HEX[c & 0xF];
}

void appendAscii(std::string& out, unsigned char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) {
        appendByte(out, c);
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

std::string EchoedInput::of(std::string_view text) {
    std::string out;
    out.reserve(text.size() < MAX_CHARACTERS ? text.size() : MAX_CHARACTERS + 3);
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Tested only while input is left, so a text of exactly 200 characters ends without "...".
        if (characters == MAX_CHARACTERS) {
            out += "...";
            break;
        }
        std::size_t length = sequenceLength(text, at);
        auto lead = static_cast<unsigned char>(text[at]);
        if (length == 0) {
            appendByte(out, lead);
            // Just the one bad byte is passed over, since the next may start a valid sequence.
            length = 1;
        } else if (length == 1) {
            appendAscii(out, lead);
        } else if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            // U+0080 to U+009F: the C1 controls, which some terminals obey as escape sequences.
            auto unit = static_cast<unsigned char>(text[at + 1]);
            out += "\\u00";
            out += HEX[unit >> 4];
            out += HEX[unit & 0xF];
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
        ++characters;
    }
    return out;
}

}  // namespace ostrel::platform::cli
