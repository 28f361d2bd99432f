/*
 * Feeds JSON text in pieces to two push parsers and checks what their callbacks receive, which
 * must not depend on where the pieces are cut. Text goes in through write, and finish then reports
 * input that ended too early. The array parser hands over each top-level element as it completes;
 * the object parser hands over the elements of array members one by one and other members whole.
 * Malformed text throws an exception with an offset, and the array tests show that a parser
 * refuses further text after a failure.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/StreamingJsonArrayParser.h"

namespace {

using base::json::StreamingJsonArrayParser;
using base::json::StreamingJsonException;

// Holds each kind of JSON value, with spaces around the array and escapes inside a text, so that
// some cut falls inside every kind of token. 18446744073709551615 is the largest uint64 and does
// not fit a signed integer.
const std::string DOCUMENT =
    R"( [1, -2, 18446744073709551615, 2.5e-3, "two \u00e9 \"q\"", true, false, null,)"
    R"( {"a": [true, null, {"k": "v"}], "b": {}}, [], [[1], 2], {"long key name": "a long text value"}] )";

// Runs one parser over all chunks and returns the elements in the order they were handed over. The
// checks are EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
std::vector<boost::json::value> elementsOf(const std::vector<std::string>& chunks) {
    std::vector<boost::json::value> elements;
    StreamingJsonArrayParser parser([&](boost::json::value element) { elements.push_back(std::move(element)); });
    for (const auto& chunk : chunks) {
        parser.write(chunk);
    }
    parser.finish();
    EXPECT_TRUE(parser.done());
    EXPECT_EQ(parser.elementCount(), elements.size());
    return elements;
}

TEST(StreamingJsonArrayParserTest, HandsOverElementsWhereverTheChunksBreak) {
    const auto parsed = boost::json::parse(DOCUMENT);
    const auto& expectedArray = parsed.as_array();
    const std::vector<boost::json::value> expected(expectedArray.begin(), expectedArray.end());
    EXPECT_EQ(elementsOf({DOCUMENT}), expected);
    // The first and last cuts leave one chunk empty, so an empty write must change nothing.
    for (std::size_t cut = 0; cut <= DOCUMENT.size(); ++cut) {
        EXPECT_EQ(elementsOf({DOCUMENT.substr(0, cut), DOCUMENT.substr(cut)}), expected) << "cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (const char c : DOCUMENT) {
        // Builds a string of one character, so each token longer than a byte is split at every
        // position.
        bytes.emplace_back(1, c);
    }
    EXPECT_EQ(elementsOf(bytes), expected);
}

TEST(StreamingJsonArrayParserTest, HandsOverEachElementWhenItCompletes) {
    std::vector<boost::json::value> elements;
    StreamingJsonArrayParser parser([&](boost::json::value element) { elements.push_back(std::move(element)); });
    // The first object is closed and handed over at once. The second stops after its key and must
    // wait for the next write.
    parser.write(R"([{"a": 1}, {"b")");
    EXPECT_EQ(elements.size(), 1u);
    parser.write(R"(: 2}, 3)");
    EXPECT_EQ(elements.size(), 2u);  // a number is complete only at the next character
    parser.write("]");
    EXPECT_EQ(elements.size(), 3u);
    EXPECT_TRUE(parser.done());
    // Whitespace after the closing bracket is accepted even though the parser is already done.
    parser.write("  \n");
    parser.finish();
    EXPECT_TRUE(elementsOf({"[]"}).empty());
}

TEST(StreamingJsonArrayParserTest, RefusesMalformedInput) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The offset is where the fault shows, which can be the end of a value: "text" is reported at
    // its closing quote, 7 at the space that ends it, and 1e400 at the bracket after it. The
    // nested case opens 33 arrays at offsets 0 to 32, so the last one exceeds the limit of 32.
    // Messages ending in a colon and a space leave the detail after them open.
    const std::vector<Case> cases = {
        {R"({"a": [1]})", "Malformed JSON near offset 0: the top level is not an array"},
        {R"("text")", "Malformed JSON near offset 5: the top level is not an array"},
        {"7 ", "Malformed JSON near offset 1: the top level is not an array"},
        {"[1,]", "Malformed JSON near offset 3: "},
        {"[1] x", "Malformed JSON near offset 4: text after the end of the array"},
        {"[1] []", "Malformed JSON near offset 4: text after the end of the array"},
        {"[1, {\"a\": ", "Malformed JSON near offset 10: incomplete JSON"},
        {"", "Malformed JSON near offset 0: incomplete JSON"},
        {"[\"\xFF\"]", "Malformed JSON near offset 2: "},
        {"[1, 1e400]", "Malformed JSON near offset 9: a number beyond the range of a double"},
        {"[" + std::string(32, '[') + std::string(33, ']'),
         "Malformed JSON near offset 32: nested deeper than 32 levels"},
    };
    for (const auto& c : cases) {
        StreamingJsonArrayParser parser([](boost::json::value) {});
        try {
            parser.write(c.text);
            parser.finish();
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const StreamingJsonException& e) {
            // Only as many characters as the expected message has are compared, so it acts as a
            // required prefix.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.text << ": " << e.what();
        }
        // "[]" is valid by itself, so this failure shows that the parser stays failed and does not
        // start afresh.
        EXPECT_THROW(parser.write("[]"), StreamingJsonException) << c.text;
    }
}

TEST(StreamingJsonArrayParserTest, NumbersReadAsTheNearestDoubleWhereverTheChunksBreak) {
    const std::string text = "[5.555555555555555E49, 9.522337203685779E19]";
    // Cuts fall between digits and inside the exponent, so the parts of a number must be joined
    // without losing precision.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::vector<boost::json::value> elements;
        StreamingJsonArrayParser parser([&](boost::json::value element) { elements.push_back(std::move(element)); });
        parser.write(text.substr(0, cut));
        parser.write(text.substr(cut));
        parser.finish();
        // The doubles are compared exactly, so a result off by one unit in the last place fails.
        EXPECT_EQ(elements, (std::vector<boost::json::value>{5.5555555555555554e+49, 9.522337203685779e+19}))
            << "cut at " << cut;
    }
}

TEST(StreamingJsonArrayParserTest, HandlerFailurePassesThrough) {
    StreamingJsonArrayParser parser([](boost::json::value element) {
        // The first element passes; the second throws from inside write.
        if (element == 2) {
            throw std::logic_error("element two");
        }
    });
    try {
        parser.write("[1, 2, 3]");
        ADD_FAILURE() << "no failure";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "element two");
    }
    // An exception from the handler ends the parser's use just as malformed text does.
    EXPECT_THROW(parser.write("]"), StreamingJsonException);
}

}  // namespace

namespace {

using base::json::StreamingJsonObjectParser;

// Keeps the two kinds of callback apart, each in the order of its calls. Pairs in a vector, unlike
// a map, allow the same member name many times.
struct ObjectParts {
    std::vector<std::pair<std::string, boost::json::value>> elements;
    std::vector<std::pair<std::string, boost::json::value>> members;
    bool operator==(const ObjectParts&) const = default;
};

ObjectParts partsOf(const std::vector<std::string>& chunks) {
    ObjectParts parts;
    StreamingJsonObjectParser parser(
        [&](std::string_view member, boost::json::value element) {
            // The name arrives as a view that owns no characters, so it is copied into a string to
            // be kept.
            parts.elements.emplace_back(std::string(member), std::move(element));
        },
        [&](std::string_view member, boost::json::value value) {
            parts.members.emplace_back(std::string(member), std::move(value));
        });
    for (const auto& chunk : chunks) {
        parser.write(chunk);
    }
    parser.finish();
    EXPECT_TRUE(parser.done());
    // Only elements of array members are counted, not the members handed over whole.
    EXPECT_EQ(parser.elementCount(), parts.elements.size());
    return parts;
}

TEST(StreamingJsonObjectParserTest, HandsOverArrayMemberElementsAndOtherMembers) {
    const std::string document =
        R"({"partitions": [{"p": "a", "v": [1, 2]}, {"p": "b"}], "next": "link\u0021", )"
        R"("other": {"a": [1, 2], "k": {"deep": null}}, "empty": [], "a very long member name": [3, [4]], "n": 5})";
    const ObjectParts expected{
        {{"partitions", boost::json::parse(R"({"p": "a", "v": [1, 2]})")},
         {"partitions", boost::json::parse(R"({"p": "b"})")},
         {"a very long member name", 3},
         {"a very long member name", boost::json::parse("[4]")}},
        {{"next", "link!"}, {"other", boost::json::parse(R"({"a": [1, 2], "k": {"deep": null}})")}, {"n", 5}}};
    for (std::size_t cut = 0; cut <= document.size(); ++cut) {
        EXPECT_EQ(partsOf({document.substr(0, cut), document.substr(cut)}), expected) << "cut at " << cut;
    }
    EXPECT_EQ(partsOf({"{}"}), ObjectParts{});
}

TEST(StreamingJsonObjectParserTest, RefusesOtherTopLevels) {
    // The offsets count from zero: in the last text the brace at 10 stands where an element is due
    // after the comma.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"[1]", "Malformed JSON near offset 0: the top level is not an object"},
             {R"({"a": 1} x)", "Malformed JSON near offset 9: text after the end of the object"},
             {R"({"a": [1, }")", "Malformed JSON near offset 10: "}}) {
        StreamingJsonObjectParser parser([](std::string_view, boost::json::value) {},
                                         [](std::string_view, boost::json::value) {});
        try {
            parser.write(text);
            parser.finish();
            ADD_FAILURE() << "no failure for " << text;
        } catch (const StreamingJsonException& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << text << ": " << e.what();
        }
    }
}

}  // namespace
