#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/StreamingJsonArrayParser.h"

namespace {

using base::json::StreamingJsonArrayParser;
using base::json::StreamingJsonException;

const std::string DOCUMENT =
    R"( [1, -2, 18446744073709551615, 2.5e-3, "two \u00e9 \"q\"", true, false, null,)"
    R"( {"a": [true, null, {"k": "v"}], "b": {}}, [], [[1], 2], {"long key name": "a long text value"}] )";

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
    for (std::size_t cut = 0; cut <= DOCUMENT.size(); ++cut) {
        EXPECT_EQ(elementsOf({DOCUMENT.substr(0, cut), DOCUMENT.substr(cut)}), expected) << "cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (const char c : DOCUMENT) {
        bytes.emplace_back(1, c);
    }
    EXPECT_EQ(elementsOf(bytes), expected);
}

TEST(StreamingJsonArrayParserTest, HandsOverEachElementWhenItCompletes) {
    std::vector<boost::json::value> elements;
    StreamingJsonArrayParser parser([&](boost::json::value element) { elements.push_back(std::move(element)); });
    parser.write(R"([{"a": 1}, {"b")");
    EXPECT_EQ(elements.size(), 1u);
    parser.write(R"(: 2}, 3)");
    EXPECT_EQ(elements.size(), 2u);  // a number is complete only at the next character
    parser.write("]");
    EXPECT_EQ(elements.size(), 3u);
    EXPECT_TRUE(parser.done());
    parser.write("  \n");
    parser.finish();
    EXPECT_TRUE(elementsOf({"[]"}).empty());
}

TEST(StreamingJsonArrayParserTest, RefusesMalformedInput) {
    struct Case {
        std::string text;
        std::string message;
    };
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
    };
    for (const auto& c : cases) {
        StreamingJsonArrayParser parser([](boost::json::value) {});
        try {
            parser.write(c.text);
            parser.finish();
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const StreamingJsonException& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.text << ": " << e.what();
        }
        EXPECT_THROW(parser.write("[]"), StreamingJsonException) << c.text;
    }
}

TEST(StreamingJsonArrayParserTest, HandlerFailurePassesThrough) {
    StreamingJsonArrayParser parser([](boost::json::value element) {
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
    EXPECT_THROW(parser.write("]"), StreamingJsonException);
}

}  // namespace
