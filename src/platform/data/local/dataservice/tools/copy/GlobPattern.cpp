/*
 * Tests texts against a path-style glob by rewriting the glob as an RE2 regular expression. The
 * constructor runs the translator once and compiles its output; matches then only runs the
 * compiled expression. The translator raises glob syntax errors with their byte index, and the
 * constructor raises what RE2 refuses afterwards, such as broken UTF-8. Both are
 * std::invalid_argument, so an object that exists has a usable expression.
 */
#include "platform/data/local/dataservice/tools/copy/GlobPattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte, which RE2 then refuses).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        // Bytes F5 to FF reach this test too and count as single; C0 and C1, which cannot start
        // valid UTF-8, fall to the last return.
        return lead <= 0xEF ? 3 : 1;
    }
    if (lead >= 0xC2) {
        return 2;
    }
    return 1;
}

// Works in one pass: at_ is the next unread byte, and each branch of the main loop must move it
// forward or the loop would not end. An object serves one translate call, and the pattern's
// characters must outlive it because only a view is kept.
class Translator {
public:
    explicit Translator(std::string_view pattern) : pattern_(pattern) {}

    std::string translate() {
        std::string_view body = pattern_;
        // A trailing "/" also accepts the text without it; the "/*" appended below accepts it with one.
        if (!body.empty() && body.back() == '/' && !escapedAt(body.size() - 1)) {
            body.remove_suffix(1);
        }
        end_ = body.size();
        std::string out;
        while (at_ < end_) {
            const char c = pattern_[at_];
            switch (c) {
                case '\\':
                    out += literal(escapedCharacter());
                    break;
                case '*':
                    if (at_ + 1 < end_ && pattern_[at_ + 1] == '*') {
                        out += ".*";
                        at_ += 2;
                        while (at_ < end_ && pattern_[at_] == '*') {
                            ++at_;
                        }
                    } else {
                        out += "[^/]*";
                        ++at_;
                    }
                    break;
                case '?':
                    out += "[^/]";
                    ++at_;
                    break;
                case '[':
                    out += set();
                    break;
                case '{':
                    // One flag is enough because groups cannot nest. It also decides whether ","
                    // separates alternatives and whether "}" closes a group or is plain text.
                    if (inGroup_) {
                        fail("Cannot nest groups", at_);
                    }
                    groupStart_ = at_;
                    inGroup_ = true;
                    out += "(?:";
                    ++at_;
                    break;
                case '}':
                    if (inGroup_) {
                        inGroup_ = false;
                        out += ")";
                    } else {
                        out += "\\}";
                    }
                    ++at_;
                    break;
                case ',':
                    out += inGroup_ ? "|" : ",";
                    ++at_;
                    break;
                case '/':
                    if (inGroup_) {
                        fail("Explicit '/' in group", at_);
                    }
                    out += "/";
                    ++at_;
                    break;
                default:
                    out += literal(character());
                    break;
            }
        }
        if (inGroup_) {
            fail("Missing '}'", groupStart_);
        }
        return "(?s)" + out + "/*";
    }

private:
    [[noreturn]] void fail(const std::string& reason, std::size_t index) const {
        throw std::invalid_argument("Invalid glob pattern [" + std::string(pattern_) + "]: " + reason + " at index " +
                                    std::to_string(index));
    }

    // An odd run of backslashes escapes the character. In "a\/" the slash must stay, or the
    // backslash would have nothing to escape; in "a\\/" the backslashes pair up and the slash is
    // free.
    bool escapedAt(std::size_t index) const {
        std::size_t backslashes = 0;
        while (index > backslashes && pattern_[index - backslashes - 1] == '\\') {
            ++backslashes;
        }
        return backslashes % 2 == 1;
    }

    // The character (one UTF-8 sequence) at the position, moving past it.
    std::string_view character() {
        // A sequence cut off by the end of the pattern is shortened to what is left, so the cursor
        // never passes end_.
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(pattern_[at_])), end_ - at_);
        const std::string_view text = pattern_.substr(at_, length);
        at_ += length;
        return text;
    }

    // The character after a backslash, moving past both.
    std::string_view escapedCharacter() {
        if (at_ + 1 >= end_) {
            fail("No character to escape", at_);
        }
        ++at_;
        return character();
    }

    static std::string literal(std::string_view character) { return RE2::QuoteMeta(character); }

    // A bracket set from "[" to its "]". A set never matches "/": ranges that span it are split around it.
    std::string set() {
        const std::size_t start = at_;
        ++at_;
        std::string out = "[";
        if (at_ < end_ && pattern_[at_] == '!') {
            // A negated class would otherwise accept "/": "[!a]" becomes "[^/a]".
            out += "^/";
            ++at_;
        }
        bool first = true;
        bool members = false;
        while (true) {
            if (at_ >= end_) {
                fail("Missing ']'", start);
            }
            const char c = pattern_[at_];
            // A "]" in first place is a member: "[]a]" accepts "]" or "a", and "[]" alone fails as
            // unclosed.
            if (c == ']' && !first) {
                ++at_;
                break;
            }
            first = false;
            if (c == '/') {
                fail("Explicit '/' in set", at_);
            }
            const std::string_view from = c == '\\' ? escapedCharacter() : character();
            std::string_view to = from;
            // A "-" just before the closing "]" is a plain member, as in "[a-]".
            if (at_ + 1 < end_ && pattern_[at_] == '-' && pattern_[at_ + 1] != ']') {
                ++at_;
                if (pattern_[at_] == '/') {
                    fail("Explicit '/' in set", at_);
                }
                const std::size_t rangeEnd = at_;
                to = pattern_[at_] == '\\' ? escapedCharacter() : character();
                // UTF-8 keeps the order of code points, so the texts compare as the characters do.
                if (to < from) {
                    fail("Invalid range", rangeEnd);
                }
            }
            members = true;
            out += classRange(from, to);
        }
        if (!members) {
            fail("Empty set", start);
        }
        out += "]";
        // "[\/]" leads to "[]", where RE2 would take the "]" as a member of a class still open. A
        // real "]" member is written "\]", so it cannot be mistaken for this case.
        if (out == "[]" || out == "[^/]") {
            // Only "/" was named: a set that matches nothing, or any character but "/".
            return out == "[]" ? "[^\\x00-\\x{10FFFF}]" : out;
        }
        return out;
    }

    // The class text of the characters from..to, without "/".
    static std::string classRange(std::string_view from, std::string_view to) {
        const std::string_view slash = "/";
        if (to < slash || from > slash) {
            return from == to ? classMember(from) : classMember(from) + "-" + classMember(to);
        }
        std::string out;
        // In ASCII "." comes just before "/" and "0" just after, so the range "+" to "9" becomes
        // "\+-\.0-9". A lone "/" adds nothing.
        if (from < slash) {
            out += classMember(from) + "-" + classMember(".");
        }
        if (to > slash) {
            out += classMember("0") + "-" + classMember(to);
        }
        return out;
    }

    // A character inside a class: punctuation escaped, letters, digits and other characters as they are.
    static std::string classMember(std::string_view character) {
        // Signs such as "^", "-" and "]" have a meaning inside a class and need the backslash.
        // Letters must not get one, since "\d" would mean digits.
        if (character.size() == 1 && !std::isalnum(static_cast<unsigned char>(character[0]))) {
            return std::string("\\") + character[0];
        }
        return std::string(character);
    }

    std::string_view pattern_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool inGroup_ = false;
    std::size_t groupStart_ = 0;
};

}  // namespace

GlobPattern::GlobPattern(std::string_view pattern) : regex_(Translator(pattern).translate()) {
    RE2::Options options;
    // A bad pattern is reported by the exception below, so RE2 need not log it too.
    options.set_log_errors(false);
    auto compiled = std::make_unique<const RE2>(regex_, options);
    if (!compiled->ok()) {
        throw std::invalid_argument("Invalid glob pattern [" + std::string(pattern) + "]: " + compiled->error());
    }
    compiled_ = std::move(compiled);
}

GlobPattern::~GlobPattern() = default;

bool GlobPattern::matches(std::string_view text) const {
    // The whole text must match: "a*" accepts "abc" and "abc//", but not "abc/d" or "xabc".
    return RE2::FullMatch(text, *compiled_);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
