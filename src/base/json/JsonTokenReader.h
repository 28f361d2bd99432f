#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace base::json {

// Malformed JSON text, with the byte offset where it was found.
class JsonParseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class JsonToken { StartObject, EndObject, StartArray, EndArray, FieldName, String, Number, True, False, Null };

// A pull reader of JSON tokens over a byte stream, for documents far larger than memory: it holds only the names of
// the enclosing members and the token being read. The encoding (UTF-8, UTF-16 or UTF-32, either byte order) is
// detected from the first bytes as JSON text allows; anything but UTF-8 is converted to UTF-8 as it is read, and a
// leading byte order mark is skipped. Strings must be valid text; nesting deeper than MaxDepth is refused. Every
// fault throws JsonParseException.
class JsonTokenReader {
public:
    static constexpr std::size_t MaxDepth = 1000;

    explicit JsonTokenReader(std::istream& in);

    // The next token, or nothing once the input is over (after the end of the top-level value, only blanks may
    // follow; further top-level values are read as they come).
    std::optional<JsonToken> nextToken();
    const std::optional<JsonToken>& currentToken() const { return current_; }
    // The name of the member the current token belongs to: for a member name the name itself, for a value (an
    // opening bracket included) the name of its member, for a closing bracket the name of the member whose value it
    // ends; nothing inside an array and at the top level.
    const std::optional<std::string>& currentName() const;
    // The text of a member name or a string, the literal text of a number.
    const std::string& text() const { return text_; }
    // Bytes of the (converted) input consumed so far: just past the current token.
    std::int64_t byteOffset() const { return offset_; }

    // The value that starts at the current token, as a tree; the reader then stands on its last token.
    boost::json::value readValueAsTree();
    // At an opening bracket: moves to the matching closing one. Any other token: nothing.
    void skipChildren();

private:
    struct Context {
        bool object;
        std::optional<std::string> name;  // the current member of an object
        bool expectValue = false;         // a member name was read, its value is next
        std::size_t elements = 0;         // values (members) read so far
        bool afterComma = false;          // a ',' was read, a value (member) must follow
    };

    int peekByte();
    int readByte();
    int readUnitByte();
    int readCodeUnit();
    void fillDecoded();
    void skipBlanks();
    [[noreturn]] void fail(const std::string& what) const;
    void readString();
    void readNumber(int first);
    void readLiteral(const char* rest);
    void beginValue();
    boost::json::value scalarValue() const;

    std::istream& in_;
    enum class Encoding { Utf8, Utf16Be, Utf16Le, Utf32Be, Utf32Le } encoding_ = Encoding::Utf8;
    std::vector<unsigned char> decoded_;  // converted bytes not yet consumed
    std::size_t decodedPos_ = 0;
    std::vector<unsigned char> pending_;  // raw bytes of a wide encoding read ahead by the detection
    std::size_t pendingPos_ = 0;
    std::int64_t offset_ = 0;
    std::vector<Context> stack_;
    std::optional<JsonToken> current_;
    std::optional<std::string> nameOfCurrent_;
    std::string text_;
    bool topLevelDone_ = false;
};

}  // namespace base::json
