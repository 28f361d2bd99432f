/*
 * Turns a byte stream into JSON tokens one at a time, checking the grammar as it goes. Bytes pass
 * through peekByte and readByte, which take them from decoded_ first and then from the stream,
 * with wide encodings converted one character at a time by fillDecoded. nextToken drives
 * everything: it looks at the innermost entry of stack_ to decide whether a separator, a member
 * name, a value or a closing bracket may come. Names, strings and numbers share the one buffer
 * text_, so a caller has to copy it before the next token. readValueAsTree and skipChildren are
 * loops over nextToken and leave the reader on the last token they consumed.
 */
#include "base/json/JsonTokenReader.h"

#include <boost/json/parse.hpp>
#include <charconv>
#include <cstdio>

namespace base::json {

namespace {

// Writes one code point as one to four bytes, six payload bits in each continuation byte. For
// 0x20AC the third branch gives 0xE0|0x2, 0x80|0x02 and 0x80|0x2C, that is E2 82 AC. Surrogates
// and range are not checked here, the callers do that first.
void appendUtf8(std::vector<unsigned char>& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<unsigned char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<unsigned char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<unsigned char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    std::vector<unsigned char> bytes;
    appendUtf8(bytes, cp);
    out.append(bytes.begin(), bytes.end());
}

// Names a byte for an error message. It takes the int of readByte, where a negative value means
// there was no byte; control bytes and bytes from 0x7F up are shown in hex, so that they cannot
// garble the message.
std::string describe(int c) {
    if (c < 0) return "end of input";
    if (c >= 0x20 && c < 0x7F) return std::string("character '") + static_cast<char>(c) + "'";
    char code[16];
    std::snprintf(code, sizeof code, "byte 0x%02X", c);
    return code;
}

}  // namespace

JsonTokenReader::JsonTokenReader(std::istream& in) : in_(in) {
    // The encoding from the first four bytes (byte order marks first, then the pattern of zero bytes).
    unsigned char head[4] = {0, 0, 0, 0};
    std::size_t got = 0;
    // The bytes are taken straight from the stream buffer, so reaching the end sets no eof or fail
    // flag on the stream itself.
    auto* buffer = in_.rdbuf();
    while (got < 4 && buffer) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        head[got++] = static_cast<unsigned char>(c);
    }
    std::size_t skip = 0;
    // Gives -1 past the bytes really read, so that the zeros head was initialised with are not
    // taken for zero bytes of a short input.
    const auto at = [&](std::size_t i) -> int { return i < got ? head[i] : -1; };
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        skip = 3;
    } else if (at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF) {
        encoding_ = Encoding::Utf32Be, skip = 4;
    } else if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0x00 && at(3) == 0x00) {
        encoding_ = Encoding::Utf32Le, skip = 4;
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        encoding_ = Encoding::Utf16Be, skip = 2;
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        encoding_ = Encoding::Utf16Le, skip = 2;
    } else if (got == 4 && at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) != 0) {
        encoding_ = Encoding::Utf32Be;
    } else if (got == 4 && at(0) != 0 && at(1) == 0 && at(2) == 0 && at(3) == 0) {
        encoding_ = Encoding::Utf32Le;
    } else if (got >= 2 && at(0) == 0 && at(1) != 0) {
        encoding_ = Encoding::Utf16Be;
    } else if (got >= 2 && at(0) != 0 && at(1) == 0) {
        encoding_ = Encoding::Utf16Le;
    }
    // The bytes after the mark wait in `decoded_` (converted, for the wide encodings).
    std::vector<unsigned char> rest(head + skip, head + got);
    if (encoding_ == Encoding::Utf8) {
        decoded_ = std::move(rest);
    } else {
        // These bytes are still raw and readUnitByte hands them out before it turns to the stream.
        // They may end in the middle of a surrogate pair, as FE FF D8 3D does, so converting them
        // is left to fillDecoded.
        pending_ = std::move(rest);
    }
}

int JsonTokenReader::readUnitByte() {
    if (pendingPos_ < pending_.size()) return pending_[pendingPos_++];
    auto* buffer = in_.rdbuf();
    if (!buffer) return -1;
    const int c = buffer->sbumpc();
    return c == std::char_traits<char>::eof() ? -1 : c;
}

// Assembles one 16-bit or 32-bit unit in the byte order that was detected. In little endian UTF-16
// the bytes AC 20 are taken from the last to the first and give 0x20AC. Input that ends before the
// first byte of a unit is a normal end and returns -1, but one that ends inside a unit is an
// error.
int JsonTokenReader::readCodeUnit() {
    const bool wide = encoding_ == Encoding::Utf32Be || encoding_ == Encoding::Utf32Le;
    const std::size_t size = wide ? 4 : 2;
    std::uint32_t bytes[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < size; ++i) {
        const int c = readUnitByte();
        if (c < 0) {
            if (i == 0) return -1;
            fail("truncated character at the end of input");
        }
        bytes[i] = static_cast<std::uint32_t>(c);
    }
    std::uint32_t unit = 0;
    const bool big = encoding_ == Encoding::Utf16Be || encoding_ == Encoding::Utf32Be;
    for (std::size_t i = 0; i < size; ++i) {
        unit = (unit << 8) | bytes[big ? i : size - 1 - i];
    }
    return static_cast<int>(unit);
}

// Replaces decoded_ with the UTF-8 form of the next character, so it may be called only when the
// old content is used up. At the end of input decoded_ stays empty, which peekByte reports as -1.
void JsonTokenReader::fillDecoded() {
    decoded_.clear();
    decodedPos_ = 0;
    const int unit = readCodeUnit();
    if (unit < 0) return;
    auto cp = static_cast<std::uint32_t>(unit);
    if (encoding_ == Encoding::Utf16Be || encoding_ == Encoding::Utf16Le) {
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail("invalid UTF-16 text");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const int low = readCodeUnit();
            // The end of input comes back as -1 and fails this test too, so a high half at the
            // very end is refused.
            if (low < 0xDC00 || low > 0xDFFF) fail("invalid UTF-16 text");
            // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
        }
    } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        fail("invalid UTF-32 text");
    }
    appendUtf8(decoded_, cp);
}

// Looks at the next UTF-8 byte without consuming it or moving offset_. For UTF-8 input decoded_
// holds just the bytes read ahead by the constructor; after them the stream buffer is used
// directly.
int JsonTokenReader::peekByte() {
    if (decodedPos_ < decoded_.size()) return decoded_[decodedPos_];
    if (encoding_ == Encoding::Utf8) {
        auto* buffer = in_.rdbuf();
        if (!buffer) return -1;
        const int c = buffer->sgetc();
        return c == std::char_traits<char>::eof() ? -1 : c;
    }
    fillDecoded();
    return decodedPos_ < decoded_.size() ? decoded_[decodedPos_] : -1;
}

// Consumes one byte and counts it in offset_. The count is in converted UTF-8 bytes and leaves out
// a byte order mark, so for wide encodings it is not a position in the raw input.
int JsonTokenReader::readByte() {
    const int c = peekByte();
    if (c < 0) return c;
    ++offset_;
    if (decodedPos_ < decoded_.size()) {
        ++decodedPos_;
    } else {
        // Reached for UTF-8 input alone: with a wide encoding, peekByte has just refilled decoded_
        // or reported the end.
        in_.rdbuf()->sbumpc();
    }
    return c;
}

void JsonTokenReader::fail(const std::string& what) const {
    throw JsonParseException(what + " at byte offset " + std::to_string(offset_));
}

void JsonTokenReader::skipBlanks() {
    for (int c = peekByte(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peekByte()) readByte();
}

const std::optional<std::string>& JsonTokenReader::currentName() const {
    return nameOfCurrent_;
}

void JsonTokenReader::readString() {
    text_.clear();
    for (;;) {
        int c = readByte();
        if (c < 0) fail("unexpected end of input in a string");
        if (c == '"') return;
        if (c < 0x20) fail("unescaped control " + describe(c) + " in a string");
        if (c == '\\') {
            c = readByte();
            switch (c) {
                case '"':
                    text_ += '"';
                    break;
                case '\\':
                    text_ += '\\';
                    break;
                case '/':
                    text_ += '/';
                    break;
                case 'b':
                    text_ += '\b';
                    break;
                case 'f':
                    text_ += '\f';
                    break;
                case 'n':
                    text_ += '\n';
                    break;
                case 'r':
                    text_ += '\r';
                    break;
                case 't':
                    text_ += '\t';
                    break;
                case 'u': {
                    // Reads exactly four hex digits, shifting each into the low four bits. The end
                    // of input matches no digit range and fails as an invalid escape.
                    const auto hex4 = [this]() {
                        std::uint32_t v = 0;
                        for (int i = 0; i < 4; ++i) {
                            const int h = readByte();
                            v <<= 4;
                            if (h >= '0' && h <= '9')
                                v |= static_cast<std::uint32_t>(h - '0');
                            else if (h >= 'a' && h <= 'f')
                                v |= static_cast<std::uint32_t>(h - 'a' + 10);
                            else if (h >= 'A' && h <= 'F')
                                v |= static_cast<std::uint32_t>(h - 'A' + 10);
                            else
                                fail("invalid \\u escape in a string");
                        }
                        return v;
                    };
                    std::uint32_t cp = hex4();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) fail("unpaired surrogate in a string");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (readByte() != '\\' || readByte() != 'u') fail("unpaired surrogate in a string");
                        const std::uint32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("unpaired surrogate in a string");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(text_, cp);
                    break;
                }
                default:
                    fail("invalid escape " + describe(c) + " in a string");
            }
            continue;
        }
        if (c < 0x80) {
            text_ += static_cast<char>(c);
            continue;
        }
        // A multi-byte UTF-8 sequence: lead byte, continuation bytes, no overlong form, no surrogate.
        std::size_t more = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only start overlong forms, and leads from F5 up would pass 0x10FFFF, so
        // neither range is accepted. The lead's payload bits go into cp and more counts the
        // continuation bytes to come.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1, cp = static_cast<std::uint32_t>(c & 0x1F);
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2, cp = static_cast<std::uint32_t>(c & 0x0F);
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3, cp = static_cast<std::uint32_t>(c & 0x07);
        else
            fail("invalid UTF-8 text (" + describe(c) + ")");
        std::string sequence(1, static_cast<char>(c));
        for (std::size_t i = 0; i < more; ++i) {
            const int next = readByte();
            if (next < 0x80 || next > 0xBF) fail("invalid UTF-8 text (" + describe(next) + ")");
            cp = (cp << 6) | static_cast<std::uint32_t>(next & 0x3F);
            sequence += static_cast<char>(next);
        }
        // The lead byte alone does not exclude these cases. E0 82 AC has the right shape but
        // yields 0xAC, which fits in two bytes and is therefore refused.
        if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            fail("invalid UTF-8 text");
        }
        text_ += sequence;
    }
}

// Collects the number's literal text in text_, given its first character, a minus sign or a digit.
// A number has no closing mark, so the end is found with peekByte and the byte after it stays for
// the next token. From 1.5e+3, reading stops after the 3.
void JsonTokenReader::readNumber(int first) {
    text_.assign(1, static_cast<char>(first));
    const auto digits = [this]() {
        std::size_t n = 0;
        for (int c = peekByte(); c >= '0' && c <= '9'; c = peekByte()) {
            text_ += static_cast<char>(readByte());
            ++n;
        }
        return n;
    };
    int lead = first;
    if (first == '-') {
        lead = readByte();
        if (lead < '0' || lead > '9') fail("invalid number, " + describe(lead) + " after '-'");
        text_ += static_cast<char>(lead);
    }
    if (lead == '0') {
        const int c = peekByte();
        if (c >= '0' && c <= '9') fail("invalid number, leading zero");
    } else {
        // The count is ignored since the lead digit is already in text_; a one-digit number adds
        // nothing here.
        digits();
    }
    if (peekByte() == '.') {
        text_ += static_cast<char>(readByte());
        if (digits() == 0) fail("invalid number, no digit after the decimal point");
    }
    if (peekByte() == 'e' || peekByte() == 'E') {
        text_ += static_cast<char>(readByte());
        if (peekByte() == '+' || peekByte() == '-') text_ += static_cast<char>(readByte());
        if (digits() == 0) fail("invalid number, no digit in the exponent");
    }
}

// Matches the remaining letters of a literal whose first letter nextToken has consumed. Whatever
// follows the literal is judged by the next call of nextToken.
void JsonTokenReader::readLiteral(const char* rest) {
    for (const char* p = rest; *p; ++p) {
        const int c = readByte();
        if (c != *p) fail("unexpected " + describe(c) + " in a literal");
    }
}

// Advances by one token. For {"a":[1]} the calls give StartObject, FieldName, StartArray, Number,
// EndArray, EndObject and then nothing. Colons and commas are consumed on the way and do not
// appear as tokens.
std::optional<JsonToken> JsonTokenReader::nextToken() {
    skipBlanks();
    int c = readByte();
    if (c < 0) {
        // An open object or array makes the end an error. Callers inside a container can therefore
        // dereference the returned token without a check.
        if (!stack_.empty()) fail("unexpected end of input");
        current_.reset();
        nameOfCurrent_.reset();
        return current_;
    }
    Context* top = stack_.empty() ? nullptr : &stack_.back();
    // Skipped when a member name was just read: c is then the first byte of its value, and neither
    // a comma nor a closing bracket may stand there.
    if (top && !top->expectValue) {
        const int close = top->object ? '}' : ']';
        if (c == close) {
            if (top->afterComma) fail("unexpected " + describe(c) + " after ','");
            // Copied before pop_back, which destroys the entry top points to.
            const bool object = top->object;
            stack_.pop_back();
            current_ = object ? JsonToken::EndObject : JsonToken::EndArray;
            // The enclosing object still keeps the name of the member whose value has just ended.
            nameOfCurrent_ = stack_.empty() || !stack_.back().object ? std::nullopt : stack_.back().name;
            return current_;
        }
        // From the second element on a comma has to come first. After it c is read again, so that
        // below it is the first byte of the name or value.
        if (top->elements > 0 && !top->afterComma) {
            if (c != ',') fail("unexpected " + describe(c) + ", expected ',' or '" + static_cast<char>(close) + "'");
            top->afterComma = true;
            skipBlanks();
            c = readByte();
            if (c < 0) fail("unexpected end of input");
            if (c == close) fail("unexpected " + describe(c) + " after ','");
        }
        top->afterComma = false;
        ++top->elements;
        if (top->object) {
            if (c != '"') fail("unexpected " + describe(c) + ", expected a member name");
            readString();
            skipBlanks();
            const int colon = readByte();
            if (colon != ':') fail("unexpected " + describe(colon) + ", expected ':'");
            // Saved in the context because reading the value may overwrite text_.
            top->name = text_;
            top->expectValue = true;
            current_ = JsonToken::FieldName;
            nameOfCurrent_ = top->name;
            return current_;
        }
    } else if (!top && topLevelDone_) {
        // further top-level values follow one another
        topLevelDone_ = false;
    }
    // Has to happen before the push below, which can move the stack and leave top dangling. It
    // also makes the object expect a comma or closing brace once the value is complete.
    if (top && top->object) top->expectValue = false;
    nameOfCurrent_ = top && top->object ? top->name : std::nullopt;
    switch (c) {
        case '{':
        case '[':
            // With MaxDepth containers open the next bracket fails. This also bounds the recursion
            // of readValueAsTree, which goes one call deeper for each level.
            if (stack_.size() >= MaxDepth) fail("nesting deeper than " + std::to_string(MaxDepth) + " levels");
            stack_.push_back(Context{c == '{', std::nullopt});
            current_ = c == '{' ? JsonToken::StartObject : JsonToken::StartArray;
            return current_;
        case '"':
            readString();
            current_ = JsonToken::String;
            break;
        case 't':
            readLiteral("rue");
            current_ = JsonToken::True;
            break;
        case 'f':
            readLiteral("alse");
            current_ = JsonToken::False;
            break;
        case 'n':
            readLiteral("ull");
            current_ = JsonToken::Null;
            break;
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                readNumber(c);
                current_ = JsonToken::Number;
                break;
            }
            fail("unexpected " + describe(c));
    }
    if (stack_.empty()) topLevelDone_ = true;
    return current_;
}

// Converts the current token, which must be set and be a scalar; Null takes the default branch.
boost::json::value JsonTokenReader::scalarValue() const {
    switch (*current_) {
        case JsonToken::String:
            return boost::json::string(text_);
        case JsonToken::Number: {
            // Boost.JSON tells an integer from a double; the double itself comes from from_chars, which gives the
            // nearest one. Boost.JSON's own can be an ulp or two off, and differs with where the number stands in
            // the text it parses.
            boost::system::error_code ec;
            boost::json::value number = boost::json::parse(text_, ec);
            if (ec) fail("invalid number " + text_ + " (" + ec.message() + ")");
            // Integers are returned as parsed, since going through a double would lose digits
            // above 2^53.
            if (!number.is_double()) return number;
            double nearest = 0;
            const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), nearest);
            if (error == std::errc() && end == text_.data() + text_.size()) return nearest;
            // Beyond the double range: the infinity or the zero that Boost.JSON reads.
            return number;
        }
        case JsonToken::True:
            return true;
        case JsonToken::False:
            return false;
        default:
            return nullptr;
    }
}

// Builds the value recursively. An opening bracket reads on to its own closing one; a scalar
// consumes nothing further.
boost::json::value JsonTokenReader::readValueAsTree() {
    if (!current_) fail("no value to read");
    switch (*current_) {
        case JsonToken::StartObject: {
            boost::json::object object;
            for (;;) {
                const auto token = nextToken();
                if (*token == JsonToken::EndObject) break;
                // The copy is needed because the next nextToken may replace text_ with the value's
                // own text.
                std::string key = text_;
                nextToken();
                // If a name is repeated in the object, the last value wins.
                object.insert_or_assign(key, readValueAsTree());
            }
            return object;
        }
        case JsonToken::StartArray: {
            boost::json::array array;
            for (;;) {
                const auto token = nextToken();
                if (*token == JsonToken::EndArray) break;
                array.push_back(readValueAsTree());
            }
            return array;
        }
        case JsonToken::EndObject:
        case JsonToken::EndArray:
        case JsonToken::FieldName:
            fail("no value starts here");
        default:
            return scalarValue();
    }
}

// Counts brackets until the one the reader stands on is closed: for [1,{"a":[]}] depth goes 1, 2,
// 3, 2, 1, 0. The skipped content is still tokenised, so malformed text inside it throws.
void JsonTokenReader::skipChildren() {
    if (!current_ || (*current_ != JsonToken::StartObject && *current_ != JsonToken::StartArray)) return;
    std::size_t depth = 1;
    while (depth > 0) {
        const auto token = nextToken();
        if (*token == JsonToken::StartObject || *token == JsonToken::StartArray) ++depth;
        if (*token == JsonToken::EndObject || *token == JsonToken::EndArray) --depth;
    }
}

}  // namespace base::json
