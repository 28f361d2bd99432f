/*
 * Turns a tree of boost::json values into JSON text, indented or on one line, by appending to a
 * string the caller owns. Both forms recurse through the tree and differ in layout: leaves go to
 * one scalar printer, while keys and texts go through the quoting code. Unless the compact form is
 * asked for the members' own order, an object's members are sorted by a bucket number computed
 * from the key's hash and the member count, so adding a member can reorder the others. No state is
 * kept between calls, and the recursion goes as deep as the tree does.
 */
#include "base/json/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/json/JsonQuoting.h"

namespace base::json {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point at text[i] and advances i past it; a malformed sequence gives U+FFFD and advances by one
// byte. Sets `valid` to whether the bytes formed a well-formed sequence.
char32_t decodeUtf8(std::string_view text, std::size_t& i, bool& valid) {
    // Goes through unsigned char because plain char may be signed, which would make bytes from
    // 0x80 up negative and break the range tests.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    valid = true;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Lead bytes C0 and C1 could start only overlong forms and F5 and up would pass U+10FFFF, so
    // they match no branch, like a stray continuation byte, and leave length at 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    // The length test comes before the loop reads any continuation byte, so a sequence cut off by
    // the end of the text is never read past it.
    if (length == 0 || i + length > text.size()) {
        valid = false;
        ++i;
        return REPLACEMENT;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            valid = false;
            // Only the lead byte is skipped, so the bytes after it are looked at again: E2 82 41
            // gives U+FFFD for E2, U+FFFD for 82, and then a normal "A".
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Bytes of the right shape can still be wrong: E0 80 80 decodes to 0, below the 0x800 minimum
    // for three bytes, ED A0 80 is the surrogate D800, and F4 90 80 80 is 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        valid = false;
        ++i;
        return REPLACEMENT;
    }
    i += length;
    return cp;
}

// Whether none of the eight bytes at p needs escaping or UTF-8 checking: no control character, quote, backslash
// or byte above 0x7F. (A byte found by the zero-byte tests below can only be preceded by a true find.)
bool plainWord(const char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    std::uint64_t w;
    // The caller must have eight readable bytes at p; memcpy lets p have any alignment.
    std::memcpy(&w, p, 8);
    // Subtracting 0x20 from each byte sets the top bit of those below it (0x1F becomes 0xFF, 0x20
    // becomes 0x00), and & ~w drops bytes that had that bit already; those are caught by the plain
    // w in `found`.
    const std::uint64_t control = (w - ones * 0x20) & ~w;
    // The exclusive or turns a matching byte into zero, so that finding a quote or a backslash
    // becomes the search for a zero byte.
    const std::uint64_t quote = (w ^ (ones * '"'));
    const std::uint64_t backslash = (w ^ (ones * '\\'));
    const std::uint64_t found = control | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | w;
    return (found & high) == 0;
}

// A 64-bit integer needs at most 20 characters, sign included, so the buffer cannot run out and
// the result's error code need not be read.
void appendNumber(std::string& out, auto number) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void appendScalar(const boost::json::value& value, std::string& out) {
    switch (value.kind()) {
        case boost::json::kind::null:
            out += "null";
            break;
        case boost::json::kind::bool_:
            out += value.get_bool() ? "true" : "false";
            break;
        case boost::json::kind::int64:
            appendNumber(out, value.get_int64());
            break;
        case boost::json::kind::uint64:
            appendNumber(out, value.get_uint64());
            break;
        case boost::json::kind::double_:
            // JSON has no notation for infinities or not-a-number, so doubleText, which would
            // spell them as words, is called for finite values only.
            if (std::isfinite(value.get_double())) {
                out += doubleText(value.get_double());
            } else {
                out += "null";
            }
            break;
        case boost::json::kind::string:
            appendQuoted(out, value.get_string());
            break;
        // Arrays and objects print nothing here; both writers handle them before they call this
        // for the remaining kinds.
        default:
            break;
    }
}

void appendBlanks(std::string& out, std::size_t count) {
    out.append(count, ' ');
}

// A member with its computed bucket, so that sorting hashes each key once. The pointer leads into
// the object being printed, which must not change meanwhile.
struct Slot {
    std::size_t bucket;
    const boost::json::key_value_pair* member;
};

// Calls `visit` with each member in hash order; small objects are ordered on the stack.
template <class Visit>
void forEachInHashOrder(const boost::json::object& object, Visit&& visit) {
    // The bucket count is a power of two, so count - 1 is a mask of low bits that stands in for a
    // remainder.
    const std::size_t mask = bucketCount(object.size()) - 1;
    constexpr std::size_t SMALL = 24;
    Slot small[SMALL];
    std::vector<Slot> large;
    Slot* slots = small;
    if (object.size() > SMALL) {
        large.resize(object.size());
        slots = large.data();
    }
    std::size_t count = 0;
    for (const auto& member : object) {
        const std::uint32_t h = keyHash(member.key());
        // Mixing the upper half of the hash into the lower lets it count although the mask keeps
        // few bits. With 16 buckets "a" (97) and "q" (113) both fall into bucket 1 and "b" (98)
        // into 2, so members inserted as b, q, a print as q, a, b.
        slots[count++] = {(h ^ (h >> 16)) & mask, &member};
    }
    if (count <= SMALL) {
        // Insertion sort: stable, and no buffer to allocate.
        for (std::size_t i = 1; i < count; ++i) {
            const Slot slot = slots[i];
            std::size_t j = i;
            // The comparison must stay strict: moving past an equal bucket would reverse the
            // insertion order within it.
            for (; j > 0 && slots[j - 1].bucket > slot.bucket; --j) {
                slots[j] = slots[j - 1];
            }
            slots[j] = slot;
        }
    } else {
        // Members sharing a bucket compare as equal here, so an unstable sort could print them in
        // any order.
        std::stable_sort(slots, slots + count, [](const Slot& a, const Slot& b) { return a.bucket < b.bucket; });
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The flag marks the first member, which lets the visitor write its separator before every
        // member but that one.
        visit(*slots[i].member, i == 0);
    }
}

// `indent` is the indentation of the line on which the value starts.
void appendIndented(const boost::json::value& value, std::size_t indent, std::string& out) {
    if (const auto* object = value.if_object()) {
        if (object->empty()) {
            out += "{}";
            return;
        }
        // A lone member stays on the line of its braces. No new line is started, so the nested
        // value gets the same indent: {"a": [1, 2]} at indent 0 opens with {"a": [ and then puts 1
        // and 2 on lines of their own with four blanks, closing with ]}.
        if (object->size() == 1) {
            const auto& member = *object->begin();
            out += '{';
            appendQuoted(out, member.key());
            out += ": ";
            appendIndented(member.value(), indent, out);
            out += '}';
            return;
        }
        out += "{\n";
        forEachInHashOrder(*object, [&](const boost::json::key_value_pair& member, bool first) {
            if (!first) {
                out += ",\n";
            }
            appendBlanks(out, indent + 4);
            appendQuoted(out, member.key());
            out += ": ";
            appendIndented(member.value(), indent + 4, out);
        });
        out += '\n';
        appendBlanks(out, indent);
        out += '}';
    } else if (const auto* array = value.if_array()) {
        if (array->empty()) {
            out += "[]";
            return;
        }
        // A lone element is also kept on the bracket's line, with the indent passed on unchanged.
        if (array->size() == 1) {
            out += '[';
            appendIndented(array->front(), indent, out);
            out += ']';
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& element : *array) {
            if (!first) {
                out += ",\n";
            }
            first = false;
            appendBlanks(out, indent + 4);
            appendIndented(element, indent + 4, out);
        }
        out += '\n';
        appendBlanks(out, indent);
        out += ']';
    } else {
        appendScalar(value, out);
    }
}

// Objects in hash order, or in the order of their members when `InOrder`.
template <bool InOrder = false>
void appendCompact(const boost::json::value& value, std::string& out) {
    if (const auto* object = value.if_object()) {
        out += '{';
        // Shared by both orders; its parameters are those that forEachInHashOrder passes to its
        // visitor.
        const auto appendMember = [&](const boost::json::key_value_pair& member, bool first) {
            if (!first) {
                out += ',';
            }
            appendQuoted(out, member.key());
            out += ':';
            // InOrder is handed down explicitly, as nested objects would otherwise fall back to
            // hash order.
            appendCompact<InOrder>(member.value(), out);
        };
        if constexpr (InOrder) {
            bool first = true;
            for (const auto& member : *object) {
                appendMember(member, first);
                first = false;
            }
        } else {
            forEachInHashOrder(*object, appendMember);
        }
        out += '}';
    } else if (const auto* array = value.if_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : *array) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendCompact<InOrder>(element, out);
        }
        out += ']';
    } else {
        appendScalar(value, out);
    }
}

}  // namespace

// Works on UTF-16 units without converting the text first: "ab" gives 31 * 97 + 98 = 3105.
// Unsigned arithmetic wraps, which supplies the modulus.
std::uint32_t keyHash(std::string_view utf8) {
    std::uint32_t h = 0;
    std::size_t i = 0;
    bool valid = true;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            h = 31 * h + byte;
            ++i;
            continue;
        }
        // `valid` is not looked at: a malformed byte is hashed as the U+FFFD that decodeUtf8
        // returns for it.
        const char32_t cp = decodeUtf8(utf8, i, valid);
        // A code point above U+FFFF counts as two units, its surrogate pair: U+1F600 has offset
        // 0xF600 and is hashed as D83D and then DE00.
        if (cp >= 0x10000) {
            const char32_t offset = cp - 0x10000;
            h = 31 * h + static_cast<std::uint32_t>(0xD800 + (offset >> 10));
            h = 31 * h + static_cast<std::uint32_t>(0xDC00 + (offset & 0x3FF));
        } else {
            h = 31 * h + static_cast<std::uint32_t>(cp);
        }
    }
    return h;
}

// 12 members still fit 16 buckets, 13 need 32, and 25 need 64. The result must stay a power of two
// for the mask in forEachInHashOrder.
std::size_t bucketCount(std::size_t size) {
    std::size_t buckets = 16;
    while (size > buckets / 4 * 3) {
        buckets *= 2;
    }
    return buckets;
}

// The pointers lead into `object`, so they hold only while it lives and its members are not
// changed.
std::vector<const boost::json::key_value_pair*> hashOrder(const boost::json::object& object) {
    std::vector<const boost::json::key_value_pair*> ordered;
    ordered.reserve(object.size());
    forEachInHashOrder(object, [&](const boost::json::key_value_pair& member, bool) { ordered.push_back(&member); });
    return ordered;
}

std::string doubleText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Zero is taken out first because its magnitude would send it to the exponent form below. It
    // compares equal to -0.0, so the sign has to be read from the sign bit.
    if (value == 0) {
        return std::signbit(value) ? "-0.0" : "0.0";
    }
    // Shortest round-trip digits, taken from the scientific form "d.ddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    // The copy gives atoi the terminating null that a string_view lacks; "+07" reads as 7 and
    // "-05" as -5.
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    std::string text;
    if (mantissa.front() == '-') {
        text += '-';
        mantissa.remove_prefix(1);
    }
    // With the point removed, the value is these digits with the point after the first one, times
    // ten to the exponent: 1300.5 gives "13005" and 3.
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-3 && magnitude < 1e7) {
        if (exponent < 0) {
            text += "0.";
            // 0.00125 has digits "125" and exponent -3, so two zeros go between the point and the
            // digits.
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            // The number of digits before the point. For 1300.5 it is 4, which splits "13005" into
            // 1300.5; for 100 it is 3, so the single digit "1" is filled up to "100" and gets
            // ".0".
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits;
                text.append(whole - digits.size(), '0');
                text += ".0";
            } else {
                text += digits.substr(0, whole);
                text += '.';
                text += digits.substr(whole);
            }
        }
    } else {
        text += digits.front();
        text += '.';
        // A single digit still gets a fraction: 1e-4 prints as 1.0E-4, while 1.25e7 has digits to
        // spare and prints as 1.25E7.
        text += digits.size() > 1 ? digits.substr(1) : std::string("0");
        text += 'E';
        text += std::to_string(exponent);
    }
    return text;
}

void appendQuoted(std::string& out, std::string_view text) {
    appendQuoted(out, text, QuoteStyle{});
}

// Alternates between copying a run of bytes that can stay as they are and handling the one
// character that ended the run.
void appendQuoted(std::string& out, std::string_view text, QuoteStyle style) {
    const char* const hex = style.lowerCaseHex ? "0123456789abcdef" : "0123456789ABCDEF";
    const auto markup = [&](unsigned char c) {
        return style.escapeMarkup && (c == '<' || c == '>' || c == '&' || c == '=' || c == '\'');
    };
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Copy the longest run that needs no escaping in one go, eight bytes at a time while it lasts.
        std::size_t run = i;
        // plainWord does not look for markup characters, so the eight-byte steps are left out when
        // those must be escaped. The byte loop below finds the exact end of the run.
        while (!style.escapeMarkup && run + 8 <= text.size() && plainWord(text.data() + run)) {
            run += 8;
        }
        while (run < text.size()) {
            const auto c = static_cast<unsigned char>(text[run]);
            // With keepInvalidUtf8 set, bytes from 0x80 up stay in the run and are copied
            // undecoded, so the decoding branch below is never reached.
            if (c < 0x20 || c == '"' || c == '\\' || (c >= 0x80 && !style.keepInvalidUtf8) || markup(c)) {
                break;
            }
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t start = i;
            bool valid = true;
            // Moves i past the whole sequence when it is valid, otherwise past one byte, so each
            // bad byte yields its own U+FFFD.
            decodeUtf8(text, i, valid);
            if (valid) {
                out.append(text.data() + start, i - start);
            } else {
                out += "\xEF\xBF\xBD";
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
                break;
        }
    }
    out += '"';
}

void writeIndented(const boost::json::value& value, std::string& out) {
    appendIndented(value, 0, out);
}

void writeCompact(const boost::json::value& value, std::string& out) {
    appendCompact(value, out);
}

void writeIndented(const boost::json::value& value, std::size_t indent, std::string& out) {
    appendIndented(value, indent, out);
}

// Treats a value as appendScalar does, for callers that hold a bare double and no JSON value.
void appendDouble(std::string& out, double value) {
    if (std::isfinite(value)) {
        out += doubleText(value);
    } else {
        out += "null";
    }
}

std::string writeIndented(const boost::json::value& value) {
    std::string out;
    writeIndented(value, out);
    return out;
}

std::string writeCompactInOrder(const boost::json::value& value) {
    std::string out;
    appendCompact<true>(value, out);
    return out;
}

std::string writeCompact(const boost::json::value& value) {
    std::string out;
    writeCompact(value, out);
    return out;
}

}  // namespace base::json
