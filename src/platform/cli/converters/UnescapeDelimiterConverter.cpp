#include "platform/cli/converters/UnescapeDelimiterConverter.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "base/text/PercentEncoding.h"
#include "base/text/Utf8.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {
namespace {

using base::text::appendUtf8;

// The code unit of "\uXXXX" at `pos` (the backslash); `pos` moves past it.
std::uint32_t unicodeAt(const std::string& value, std::size_t& pos) {
    std::size_t i = pos + 1;
    while (i < value.size() && value[i] == 'u') ++i;  // "\uuuu0041" is "\u0041"
    if (i + 4 > value.size()) {
        throw ParameterException("Unable to parse unicode value: " + EchoedInput::of(value.substr(pos)));
    }
    std::uint32_t unit = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const int digit = base::text::hexDigitValue(value[k]);
        if (digit < 0) {
            throw ParameterException("Unable to parse unicode value: " + EchoedInput::of(value.substr(i, 4)));
        }
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    pos = i + 4;
    return unit;
}

// The character that a backslash and the letter stand for; none for a letter of no such escape.
std::optional<char> singleEscape(char letter) {
    static constexpr std::pair<char, char> escapes[] = {{'b', '\b'}, {'t', '\t'}, {'n', '\n'},  {'f', '\f'},
                                                        {'r', '\r'}, {'"', '"'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto& [escape, character] : escapes) {
        if (escape == letter) return character;
    }
    return std::nullopt;
}

}  // namespace

std::string UnescapeDelimiterConverter::convert(const std::string& value) const {
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            ++i;
            continue;
        }
        char next = value[i + 1];
        if (const auto plain = singleEscape(next)) {
            out += *plain;
            i += 2;
            continue;
        }
        if (next >= '0' && next <= '7') {
            // Up to three octal digits, at most \377.
            std::size_t maxDigits = next <= '3' ? 3 : 2;
            std::uint32_t code = 0;
            std::size_t k = i + 1;
            while (k < value.size() && k < i + 1 + maxDigits && value[k] >= '0' && value[k] <= '7') {
                code = code * 8 + static_cast<std::uint32_t>(value[k] - '0');
                ++k;
            }
            appendUtf8(out, code);
            i = k;
            continue;
        }
        if (next == 'u') {
            std::uint32_t unit = unicodeAt(value, i);
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < value.size() && value[i] == '\\' && value[i + 1] == 'u') {
                std::size_t after = i;
                std::uint32_t low = unicodeAt(value, after);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    i = after;
                    continue;
                }
            }
            appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
            continue;
        }
        // A lone backslash before any other character is dropped.
        ++i;
    }
    return out;
}

}  // namespace ostrel::platform::cli
