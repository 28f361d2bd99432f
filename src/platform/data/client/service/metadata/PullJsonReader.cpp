/*
 * Walks a JSON text once, front to back, without building a tree: callers ask for the token or
 * value they expect, and pos_ moves past it. The public readers skip leading blanks themselves, so
 * callers don't handle whitespace. Strings, keys and skipped strings all go through
 * readStringView, which returns a view either into the input or into the shared scratch_ buffer. A
 * mismatch ends in decodeError, which throws with the current pos_, so code that has scanned ahead
 * first sets pos_ to the byte it wants reported.
 */
#include "platform/data/client/service/metadata/PullJsonReader.h"

#include <cstdint>
#include <string>

#include "base/text/Utf8.h"

namespace ostrel::platform::data::client::service::metadata {

namespace {

// Bounds the recursion of skipValue, so deeply nested input ends in a JsonParseException and
// doesn't exhaust the call stack.
constexpr int MaxDepth = 256;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 0 to 15 for a hex digit of either case, and -1 for anything else, which the caller must
// test before using the value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The base class is initialized before the members, so the full text is built from message before
// message is moved into message_.
JsonParseException::JsonParseException(std::string message, std::size_t position)
    : std::runtime_error(message + " at byte " + std::to_string(position)),
      message_(std::move(message)),
      position_(position) {}

void PullJsonReader::decodeError(const std::string& message) const {
    throw JsonParseException(message, pos_);
}

void PullJsonReader::skipBlanks() {
    while (pos_ < bytes_.size()) {
        char c = bytes_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

// Records tokenStart_ after the blanks and before the token, whether or not the token matches. A
// rollback therefore returns to the token itself, and after a failed test it changes nothing.
bool PullJsonReader::isNextToken(char token) {
    skipBlanks();
    tokenStart_ = pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == token) {
        ++pos_;
        return true;
    }
    return false;
}

// The result points into the input when the string has no escapes, and into scratch_ when it has.
// The next string read may overwrite scratch_, so a caller must use or copy the view before
// reading on.
std::string_view PullJsonReader::readStringView() {
    skipBlanks();
    if (pos_ >= bytes_.size() || bytes_[pos_] != '"') decodeError("expected '\"'");
    std::size_t start = ++pos_;
    // Plain strings are read in place; only one with escapes is decoded into the scratch buffer.
    std::size_t i = start;
    unsigned char high = 0;  // any byte above ASCII, which alone needs the UTF-8 check
    while (i < bytes_.size()) {
        unsigned char c = static_cast<unsigned char>(bytes_[i]);
        if (c == '"' || c == '\\') break;
        if (c < 0x20) {
            // The scan runs on i while pos_ still marks the start of the string, so pos_ is moved
            // to the offending byte before the error is raised.
            pos_ = i;
            decodeError("unescaped control character in string");
        }
        high |= c;
        ++i;
    }
    if (i >= bytes_.size()) {
        pos_ = i;
        decodeError("unexpected end of input in string");
    }
    if (bytes_[i] == '"') {
        auto view = bytes_.substr(start, i - start);
        if ((high & 0x80) != 0 && !base::text::isValidUtf8(view)) {
            pos_ = start;
            decodeError("malformed UTF-8 in string");
        }
        pos_ = i + 1;
        return view;
    }
    // An escape was met: the plain prefix is copied and decoding resumes at the backslash. For
    // a\nb, scratch_ starts as "a" and the loop adds the newline and "b".
    scratch_.assign(bytes_.data() + start, i - start);
    pos_ = i;
    for (;;) {
        if (pos_ >= bytes_.size()) decodeError("unexpected end of input in string");
        char c = bytes_[pos_];
        if (c == '"') {
            ++pos_;
            break;
        }
        if (static_cast<unsigned char>(c) < 0x20) decodeError("unescaped control character in string");
        if (c != '\\') {
            scratch_ += c;
            ++pos_;
            continue;
        }
        if (++pos_ >= bytes_.size()) decodeError("unexpected end of input in string");
        char e = bytes_[pos_++];
        switch (e) {
            case '"':
                scratch_ += '"';
                break;
            case '\\':
                scratch_ += '\\';
                break;
            case '/':
                scratch_ += '/';
                break;
            case 'b':
                scratch_ += '\b';
                break;
            case 'f':
                scratch_ += '\f';
                break;
            case 'n':
                scratch_ += '\n';
                break;
            case 'r':
                scratch_ += '\r';
                break;
            case 't':
                scratch_ += '\t';
                break;
            case 'u': {
                auto hex4 = [this]() -> std::uint32_t {
                    // pos_ moves only after all four digits have been accepted, so an error is
                    // reported at the first digit of the group.
                    if (pos_ + 4 > bytes_.size()) decodeError("illegal escape in string");
                    std::uint32_t v = 0;
                    for (int k = 0; k < 4; ++k) {
                        int h = hexValue(bytes_[pos_ + static_cast<std::size_t>(k)]);
                        if (h < 0) decodeError("illegal escape in string");
                        v = v * 16 + static_cast<std::uint32_t>(h);
                    }
                    pos_ += 4;
                    return v;
                };
                std::uint32_t cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (pos_ + 2 > bytes_.size() || bytes_[pos_] != '\\' || bytes_[pos_ + 1] != 'u') {
                        decodeError("illegal surrogate pair in string");
                    }
                    pos_ += 2;
                    std::uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) decodeError("illegal surrogate pair in string");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    decodeError("illegal surrogate pair in string");
                }
                base::text::appendUtf8(scratch_, cp);
                break;
            }
            default:
                // pos_ has already passed the letter after the backslash; stepping back makes the
                // error point at it.
                --pos_;
                decodeError("illegal escape in string");
        }
    }
    // Raw bytes were copied into scratch_ unchecked, so the decoded text is validated as a whole
    // once it is complete.
    if (!base::text::isValidUtf8(scratch_)) decodeError("malformed UTF-8 in string");
    return scratch_;
}

// Looking for the colon doesn't touch scratch_, so the returned view is still valid here; reading
// the member's value may end that.
std::string_view PullJsonReader::readKey() {
    auto key = readStringView();
    skipBlanks();
    if (pos_ >= bytes_.size() || bytes_[pos_] != ':') decodeError("expected ':'");
    ++pos_;
    return key;
}

std::string PullJsonReader::readString() {
    return std::string(readStringView());
}

std::int64_t PullJsonReader::readInt64() {
    skipBlanks();
    std::size_t start = pos_;
    bool negative = false;
    if (pos_ < bytes_.size() && bytes_[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    if (pos_ >= bytes_.size() || !isDigit(bytes_[pos_])) {
        pos_ = start;
        decodeError("illegal number");
    }
    if (bytes_[pos_] == '0') {
        ++pos_;
        if (pos_ < bytes_.size() && isDigit(bytes_[pos_])) {
            pos_ = start;
            decodeError("illegal number with leading zero");
        }
        return 0;
    }
    // Magnitudes up to 2^63 fit an unsigned value; the bound depends on the sign.
    const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    std::uint64_t value = 0;
    while (pos_ < bytes_.size() && isDigit(bytes_[pos_])) {
        auto digit = static_cast<std::uint64_t>(bytes_[pos_] - '0');
        // Tests before multiplying, so value can't wrap. With the positive limit and a last digit
        // of 8, (limit - 8) / 10 is 922337203685477579, so 922337203685477580 is refused; with a
        // last digit of 7 it is accepted.
        if (value > (limit - digit) / 10) {
            pos_ = start;
            decodeError("value is too large for long");
        }
        value = value * 10 + digit;
        ++pos_;
    }
    if (pos_ < bytes_.size() && (bytes_[pos_] == '.' || bytes_[pos_] == 'e' || bytes_[pos_] == 'E')) {
        pos_ = start;
        decodeError("illegal number");
    }
    // The magnitude 2^63 has no positive signed counterpart, so it is mapped to INT64_MIN directly
    // and not negated.
    if (negative) return value == 9223372036854775808ULL ? INT64_MIN : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

void PullJsonReader::readNullOrError(const char* message) {
    skipBlanks();
    // At the end of the input substr gives an empty view, which differs from "null", so truncated
    // text takes the same error path.
    if (bytes_.substr(pos_, 4) != "null") decodeError(message);
    pos_ += 4;
}

void PullJsonReader::skip() {
    skipValue(0);
}

void PullJsonReader::skipValue(int depth) {
    // The outermost value has depth 0, so a value at depth 256 is still read and one at depth 257
    // is refused.
    if (depth > MaxDepth) decodeError("JSON nested too deeply");
    skipBlanks();
    if (pos_ >= bytes_.size()) decodeError("expected value");
    char c = bytes_[pos_];
    if (c == '"') {
        readStringView();
        return;
    }
    if (c == '{') {
        ++pos_;
        // The empty object is settled before the loop. After a comma the loop demands another key,
        // so {"a":1,} fails on the closing brace.
        if (isNextToken('}')) return;
        for (;;) {
            readKey();
            skipValue(depth + 1);
            if (isNextToken(',')) continue;
            if (isNextToken('}')) return;
            decodeError("expected '}' or ','");
        }
    }
    if (c == '[') {
        ++pos_;
        if (isNextToken(']')) return;
        for (;;) {
            skipValue(depth + 1);
            if (isNextToken(',')) continue;
            if (isNextToken(']')) return;
            decodeError("expected ']' or ','");
        }
    }
    // substr clips at the end of the input, so a cut-off literal such as "tru" doesn't match and
    // falls through to the final error.
    for (std::string_view literal : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (bytes_.substr(pos_, literal.size()) == literal) {
            pos_ += literal.size();
            return;
        }
    }
    if (c == '-' || isDigit(c)) {
        std::size_t start = pos_;
        if (c == '-') ++pos_;
        while (pos_ < bytes_.size() && (isDigit(bytes_[pos_]) || bytes_[pos_] == '.' || bytes_[pos_] == 'e' ||
                                        bytes_[pos_] == 'E' || bytes_[pos_] == '+' || bytes_[pos_] == '-')) {
            ++pos_;
        }
        // A lone minus sign advances exactly one byte and is refused; a single digit also advances
        // one byte but passes, hence the test on c.
        if (pos_ == start + 1 && c == '-') decodeError("illegal number");
        return;
    }
    decodeError("expected value");
}

}  // namespace ostrel::platform::data::client::service::metadata
