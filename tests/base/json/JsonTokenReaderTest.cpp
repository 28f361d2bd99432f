// The pull reader of JSON tokens (behind feature put and feature update): member names of every token kind (the pairing
// of update depends on them), byte offsets, trees, the detected encodings and the refusals of malformed text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/json/JsonTokenReader.h"

namespace {

using base::json::JsonParseException;
using base::json::JsonToken;
using base::json::JsonTokenReader;

// Every token as "<kind>:<current name or ->@<offset>".
std::vector<std::string> tokens(const std::string& text) {
    // Indexed by the numeric value of JsonToken, so the order must follow that enum. A kind added
    // or moved there needs the same change here, or the index picks a wrong text or runs past the
    // end.
    static const char* kinds[] = {"{", "}", "[", "]", "name", "string", "number", "true", "false", "null"};
    std::istringstream in(text);
    JsonTokenReader reader(in);
    std::vector<std::string> out;
    while (auto token = reader.nextToken()) {
        // The offset is taken after the token has been read and so counts the bytes consumed up to
        // its end.
        out.push_back(std::string(kinds[static_cast<int>(*token)]) + ":" + reader.currentName().value_or("-") + "@" +
                      std::to_string(reader.byteOffset()));
    }
    return out;
}

TEST(JsonTokenReaderTest, EveryTokenKnowsTheMemberItBelongsTo) {
    // The offset of a name includes its colon: {"a": is five bytes, hence name:a@5. The opening
    // and the closing bracket of an array both carry the member's name, but the elements inside
    // have none, so the object within the array shows "-" at both ends.
    EXPECT_EQ(tokens(R"({"a":[1,{"b":true}],"c":"x"})"),
              (std::vector<std::string>{"{:-@1", "name:a@5", "[:a@6", "number:-@7", "{:-@9", "name:b@13", "true:b@17",
                                        "}:-@18", "]:a@19", "name:c@24", "string:c@27", "}:-@28"}));
    // White space before a token counts toward its offset, white space behind it does not: null
    // ends at byte 7 although a blank follows.
    EXPECT_EQ(tokens(" [ null , false ] "), (std::vector<std::string>{"[:-@2", "null:-@7", "false:-@15", "]:-@17"}));
}

TEST(JsonTokenReaderTest, AValueReadsAsATreeAndTheReaderStandsOnItsLastToken) {
    std::istringstream in(R"({"features":[{"type":"Feature","n":-1.5e2,"k":[true,null,"\u00e9\ud83d\ude00"]}],"z":0})");
    JsonTokenReader reader(in);
    // Steps over the outer brace, the name "features" and the array start, so that the reader
    // stands on the inner brace when the tree is read. readValueAsTree starts from the current
    // token and not from the next one.
    reader.nextToken();
    reader.nextToken();
    ASSERT_EQ(reader.nextToken(), JsonToken::StartArray);
    reader.nextToken();
    const boost::json::value tree = reader.readValueAsTree();
    EXPECT_EQ(tree, boost::json::parse(R"({"type":"Feature","n":-150.0,"k":[true,null,"\u00e9\ud83d\ude00"]})"));
    EXPECT_EQ(reader.currentToken(), JsonToken::EndObject);
    // Token reading goes on where the tree ended, with the enclosing member's name intact; nothing
    // is skipped or read twice.
    EXPECT_EQ(reader.nextToken(), JsonToken::EndArray);
    EXPECT_EQ(reader.currentName(), std::optional<std::string>("features"));
    reader.nextToken();
    reader.nextToken();
    EXPECT_EQ(reader.text(), "0");
}

TEST(JsonTokenReaderTest, AZeroWithAnExponentBeyondTheDoubleRangeIsAZero) {
    std::istringstream in(R"([0e400,-0E901,0.0e999,1e2])");
    JsonTokenReader reader(in);
    reader.nextToken();
    const boost::json::value tree = reader.readValueAsTree();
    ASSERT_EQ(tree, boost::json::parse("[0.0,0.0,0.0,100.0]"));
    // Needed because -0.0 == 0.0 holds, so the tree comparison above cannot see a lost sign.
    EXPECT_TRUE(std::signbit(tree.at(1).get_double()));
    EXPECT_FALSE(std::signbit(tree.at(0).get_double()));
}

// A number reads as the double nearest to it, wherever it stands in the text, and an integer stays an integer.
TEST(JsonTokenReaderTest, NumbersReadAsTheNearestDouble) {
    // The integer rows end at the limits of 64 bits: 18446744073709551615 still fits, and one more
    // becomes a double. Beyond the double range this reader gives infinity for 1e400, where
    // readRecord refuses it, and a tiny negative number becomes -0.0. The lowest int64 is spelled
    // as a subtraction since 9223372036854775808 does not fit a signed 64-bit literal.
    const struct {
        const char* text;
        boost::json::value expected;
    } cases[] = {
        {"52.4122222222222222", 52.4122222222222222},
        {"1e23", 1e23},
        {"-12.27652499274279281585671", -12.27652499274279281585671},
        {"387032562002.06810268103", 387032562002.06810268103},
        {"18446744073709551616", 18446744073709551616.0},
        {"1.7976931348623158e308", 1.7976931348623157e308},
        {"1e400", HUGE_VAL},
        {"-1e-400", -0.0},
        {"-9223372036854775808", std::int64_t{-9223372036854775807 - 1}},
        {"18446744073709551615", std::uint64_t{18446744073709551615u}},
    };
    for (const auto& c : cases) {
        std::istringstream in(std::string("[") + c.text + "]");
        JsonTokenReader reader(in);
        reader.nextToken();
        const boost::json::value tree = reader.readValueAsTree();
        // Values of kind double and of an integer kind are unequal in Boost.JSON, so this checks
        // the kind together with the number.
        EXPECT_EQ(tree.at(0), c.expected) << c.text;
        if (c.expected.is_double()) {
            EXPECT_EQ(std::signbit(tree.at(0).get_double()), std::signbit(c.expected.get_double())) << c.text;
        }
    }
}

TEST(JsonTokenReaderTest, WideEncodingsAreReadAsUtf8) {
    const std::string ascii = R"({"k":"v"})";
    // Encodes the ASCII document with width bytes per code unit in the chosen byte order, with or
    // without a leading byte order mark.
    auto widen = [&](int width, bool big, bool mark) {
        std::string out;
        auto unit = [&](unsigned value) {
            for (int i = 0; i < width; ++i) {
                // Picks the byte to emit: for two bytes in big-endian order the shifts are 8 and
                // 0, so 0xFEFF gives FE FF; in little-endian order they are 0 and 8, giving FF FE.
                const int shift = 8 * (big ? width - 1 - i : i);
                out += static_cast<char>((value >> shift) & 0xFF);
            }
        };
        if (mark) unit(0xFEFF);
        for (char c : ascii) unit(static_cast<unsigned char>(c));
        unit(0x1F600);  // beyond the basic plane: a pair of code units in UTF-16
        return out;
    };
    for (const int width : {2, 4}) {
        for (const bool big : {true, false}) {
            // Without a mark, just the zero bytes around the ASCII characters tell the encoding.
            for (const bool mark : {true, false}) {
                std::string text = widen(width, big, mark);
                // widen() kept just the low 16 bits of 0x1F600, one wrong unit of two bytes. They
                // are cut off and replaced by the pair D83D DE00, each in the byte order of the
                // text.
                if (width == 2) {
                    // the last code point as its surrogate pair
                    text.resize(text.size() - 2);
                    for (unsigned u : {0xD83Du, 0xDE00u}) {
                        text += static_cast<char>(big ? u >> 8 : u & 0xFF);
                        text += static_cast<char>(big ? u & 0xFF : u >> 8);
                    }
                }
                // the trailing emoji stands after the document: only the first value is read
                std::istringstream in(text);
                JsonTokenReader reader(in);
                reader.nextToken();
                EXPECT_EQ(reader.readValueAsTree(), boost::json::parse(ascii)) << width << big << mark;
            }
        }
    }
    // The UTF-8 mark EF BB BF is skipped as well, and the two-byte character behind it stays as it
    // is.
    std::istringstream bom("\xEF\xBB\xBF[\"\xc3\xbc\"]");
    JsonTokenReader reader(bom);
    reader.nextToken();
    EXPECT_EQ(reader.readValueAsTree(), boost::json::parse("[\"\xc3\xbc\"]"));
}

TEST(JsonTokenReaderTest, MalformedTextIsRefused) {
    // Besides broken structure and numbers, the rows hold a lone surrogate escape, a raw control
    // character, a cut UTF-8 sequence, a surrogate encoded as UTF-8 and an overlong form. The last
    // row is one level too deep.
    const std::vector<std::string> cases = {
        "{\"a\":}",
        "{\"a\" 1}",
        "[1,]",
        "[1 2]",
        "{,}",
        "[01]",
        "[-]",
        "[1.]",
        "[1e]",
        "[tru]",
        "[\"a",
        "[\"\\x\"]",
        "[\"\\ud800\"]",
        "[\"\x01\"]",
        "[\"\xc3\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xc0\xaf\"]",
        "{\"a\":1",
        "]",
        "{1:2}",
        std::string(JsonTokenReader::MaxDepth + 1, '['),
    };
    for (const auto& c : cases) {
        // Reads to the end, since in many rows the first tokens are still valid and the fault
        // shows later.
        EXPECT_THROW(
            {
                std::istringstream in(c);
                JsonTokenReader reader(in);
                while (reader.nextToken()) {
                }
            },
            JsonParseException)
            << c;
    }
    // Exactly MaxDepth levels must pass, in the tree reading too, so that both agree on the limit.
    std::istringstream deep(std::string(JsonTokenReader::MaxDepth, '[') + std::string(JsonTokenReader::MaxDepth, ']'));
    JsonTokenReader reader(deep);
    reader.nextToken();
    EXPECT_NO_THROW(reader.readValueAsTree());
}

}  // namespace
