/*
 * Checks the text of an HTTP content type with a hand-written parser that makes one pass from left
 * to right. A call to errors builds a Reader, which moves a single position through the text and
 * gives up at the first mismatch, so the list holds at most one message. An empty list means the
 * whole text was consumed, and requireValid turns a non-empty one into an exception. The reader
 * keeps only a view, so the text must stay alive during the call.
 */
#include "platform/data/client/utils/HttpContentType.h"

#include <cstdio>
#include <stdexcept>

namespace ostrel::platform::data::client::HttpContentType {

namespace {

// The ranges are spelled out, so the result does not depend on the locale, and bytes from 0x80 up
// are refused.
bool isTokenChar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    for (char s : std::string_view("!#$%&'*+-.^_`|~")) {
        if (c == static_cast<unsigned char>(s)) return true;
    }
    return false;
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t';
}

// The character at `pos` as readable text: printable ASCII quoted, anything else as its code.
std::string describe(std::string_view text, std::size_t pos) {
    // A failure may be reported one past the last character, so this test has to come before the
    // indexing.
    if (pos >= text.size()) return "end of input";
    auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x21 && c <= 0x7e) return "character '" + std::string(1, static_cast<char>(c)) + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    return std::string("character ") + code;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::vector<std::string> run() {
        skipSpaces();
        if (!token("a media type")) return errors_;
        if (!expect('/', "'/'")) return errors_;
        if (!token("a media subtype")) return errors_;
        // Each round either returns or consumes one ';', so the loop ends.
        while (true) {
            skipSpaces();
            if (pos_ == text_.size()) return errors_;
            if (!expect(';', "';' or the end")) return errors_;
            skipSpaces();
            // The second ';' of "a/b;;c=d" is left for the next round to consume, and a trailing
            // ';' as in "a/b;" is accepted.
            if (pos_ == text_.size() || text_[pos_] == ';') continue;  // an empty parameter
            if (!token("a parameter name")) return errors_;
            // No spaces are skipped around '=': "a/b; c =d" fails at position 6 with character
            // 0x20.
            if (!expect('=', "'='")) return errors_;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!quoted()) return errors_;
            } else if (!token("a parameter value")) {
                return errors_;
            }
        }
    }

private:
    void skipSpaces() {
        while (pos_ < text_.size() && isSpace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    void fail(const std::string& expected) {
        errors_.push_back("unexpected " + describe(text_, pos_) + " at position " + std::to_string(pos_) +
                          ", expected " + expected);
    }

    bool token(const std::string& what) {
        // At least one character is required: "text/" fails at position 5 with "end of input".
        const auto start = pos_;
        while (pos_ < text_.size() && isTokenChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (pos_ > start) return true;
        fail(what);
        return false;
    }

    bool expect(char c, const std::string& what) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        fail(what);
        return false;
    }

    // A quoted string: printable characters, spaces and tabs, and any of them (but a control) after a backslash.
    bool quoted() {
        ++pos_;  // the opening quote
        while (pos_ < text_.size()) {
            auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                ++pos_;
                if (pos_ == text_.size()) break;
                // The escaped character replaces the backslash after the test for the closing
                // quote, so \" does not end the string.
                c = static_cast<unsigned char>(text_[pos_]);
            }
            // Bytes from 0x80 up pass here, unlike in a token.
            if (!isSpace(c) && (c < 0x21 || c == 0x7f)) {
                fail("a quoted-string character");
                return false;
            }
            ++pos_;
        }
        // Reached only when the text runs out before the closing quote, also right after a
        // backslash.
        fail("'\"'");
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace

std::vector<std::string> errors(std::string_view text) {
    return Reader(text).run();
}

// Returns the argument itself, not a copy, so the result is valid only as long as the caller's
// string.
const std::string& requireValid(const std::string& text) {
    auto found = errors(text);
    if (found.empty()) return text;
    std::string joined;
    for (const auto& e : found) joined += (joined.empty() ? "" : ",") + e;
    throw std::invalid_argument("Invalid content type " + text + ": " + joined);
}

}  // namespace ostrel::platform::data::client::HttpContentType
