#include "base/text/Base64.h"

#include <cstdio>

namespace base::text {

namespace {

const char* table(Base64Alphabet alphabet) {
    return alphabet == Base64Alphabet::URL_SAFE ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                                : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

int value(unsigned char c, Base64Alphabet alphabet) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    const bool urlSafe = alphabet == Base64Alphabet::URL_SAFE;
    if (c == (urlSafe ? '-' : '+')) return 62;
    if (c == (urlSafe ? '_' : '/')) return 63;
    return -1;
}

std::string message(Base64Exception::Kind kind, std::size_t index, unsigned char character) {
    using Kind = Base64Exception::Kind;
    switch (kind) {
        case Kind::INCOMPLETE_UNIT:
            return "Input byte array has wrong 4-byte ending unit";
        case Kind::INCOMPLETE_FILL:
            return "Input byte array has incorrect ending byte at " + std::to_string(index);
        case Kind::UNUSED_BITS:
            return "Last unit does not have enough valid bits";
        case Kind::ILLEGAL_CHARACTER:
        case Kind::CHARACTER_AFTER_FILL:
            break;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", character);
    return std::string("Illegal base64 character ") + hex;
}

}  // namespace

Base64Exception::Base64Exception(Kind kind, std::size_t index, unsigned char character)
    : std::invalid_argument(message(kind, index, character)), kind_(kind), index_(index), character_(character) {}

std::string base64Encode(std::string_view bytes, Base64Alphabet alphabet, bool pad) {
    const char* chars = table(alphabet);
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += chars[(v >> 18) & 63];
        out += chars[(v >> 12) & 63];
        out += chars[(v >> 6) & 63];
        out += chars[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = byte(i) << 16;
        if (rest == 2) v |= byte(i + 1) << 8;
        out += chars[(v >> 18) & 63];
        out += chars[(v >> 12) & 63];
        if (rest == 2) out += chars[(v >> 6) & 63];
        if (pad) out += rest == 2 ? "=" : "==";
    }
    return out;
}

namespace detail {

std::size_t base64DecodeInto(std::string_view text, const Base64Rules& rules, unsigned char* out) {
    using Kind = Base64Exception::Kind;
    if (rules.fill == Base64Fill::REQUIRED && text.size() % 4 != 0) {
        throw Base64Exception(Kind::INCOMPLETE_UNIT, text.size(), 0);
    }
    // The fill at the end; under IGNORED an "=" counts as fill wherever it stands.
    std::size_t end = text.size();
    std::size_t fill = 0;
    if (rules.fill != Base64Fill::IGNORED) {
        const std::size_t most = rules.fill == Base64Fill::REQUIRED ? 2 : text.size();
        while (end > 0 && text[end - 1] == '=' && fill < most) {
            --end;
            ++fill;
        }
    }
    std::size_t written = 0;
    std::size_t characters = 0;
    unsigned buffer = 0;
    int bits = 0;
    bool fillSeen = false;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (rules.lineBreaks && (c == '\r' || c == '\n')) continue;
        if (rules.fill == Base64Fill::IGNORED && c == '=') {
            fillSeen = true;
            continue;
        }
        const int v = value(c, rules.alphabet);
        if (v < 0) throw Base64Exception(Kind::ILLEGAL_CHARACTER, i, c);
        if (fillSeen) throw Base64Exception(Kind::CHARACTER_AFTER_FILL, i, c);
        buffer = ((buffer << 6) | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        ++characters;
        if (bits >= 8) {
            bits -= 8;
            out[written++] = static_cast<unsigned char>((buffer >> bits) & 0xFF);
        }
    }
    const std::size_t rest = characters % 4;
    if (rest == 1) throw Base64Exception(Kind::INCOMPLETE_UNIT, end, 0);
    if (fill > 0 && (fill > 2 || rest + fill != 4)) throw Base64Exception(Kind::INCOMPLETE_FILL, end, 0);
    if (rules.zeroUnusedBits && bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
        throw Base64Exception(Kind::UNUSED_BITS, end, 0);
    }
    return written;
}

}  // namespace detail

}  // namespace base::text
