#include "platform/data/local/dataservice/db/utils/Utils.h"

#include <cstdio>
#include <stdexcept>

#include "base/json/JsonWriter.h"

namespace ostrel::platform::data::local::dataservice::db::utils {

namespace {
const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

[[noreturn]] void illegal(unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", c);
    throw std::invalid_argument(std::string("Illegal base64 character ") + hex);
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::size_t end = text.size();
    std::size_t padding = 0;
    while (end > 0 && text[end - 1] == '=') {
        --end;
        ++padding;
    }
    for (std::size_t i = 0; i < end; ++i) {
        if (decodeChar(static_cast<unsigned char>(text[i])) < 0) illegal(static_cast<unsigned char>(text[i]));
    }
    const std::size_t rest = end % 4;
    if (rest == 1) throw std::invalid_argument("Input byte array has wrong 4-byte ending unit");
    if (padding > 0 && (padding > 2 || (rest + padding) != 4)) {
        throw std::invalid_argument("Input byte array has incorrect ending byte at " + std::to_string(end));
    }
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i) {
        buffer = (buffer << 6) | static_cast<unsigned>(decodeChar(static_cast<unsigned char>(text[i])));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::string Utils::Tokenizer::toToken(const boost::json::value& json) {
    // The JSON text is UTF-8; nothing is converted to a narrower character set.
    return base64Encode(base::json::writeCompact(json));
}

boost::json::value Utils::Tokenizer::fromToken(std::string_view token) {
    // The parser checks that the text is valid UTF-8.
    return boost::json::parse(base64Decode(token));
}

}  // namespace ostrel::platform::data::local::dataservice::db::utils
