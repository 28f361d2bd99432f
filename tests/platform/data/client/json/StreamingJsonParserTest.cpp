/*
 * Drains the streaming parser through next() and checks which labelled values come out, how early
 * they come and how bad input fails. Most texts are fed in several cuttings, so the outcome must
 * not depend on where one chunk ends. Failures must arrive as DataClientRetriableException, with
 * the underlying JSON error kept as the cause.
 */
#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "base/json/JsonRecords.h"
#include "base/json/StreamingJsonArrayParser.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/json/StreamingJsonParser.h"

namespace ostrel::platform::data::client {
namespace {

using testing::cuts;
using testing::sourceOf;

LabeledValue named(std::string name, std::string_view json) {
    return {std::move(name), base::json::parseJson(json)};
}

// An absent label is nullopt. The expected text is parsed as well, so JSON values are compared and
// not spellings: 12.5e1 in the input matches 125.0 here.
LabeledValue unnamed(std::string_view json) {
    return {std::nullopt, base::json::parseJson(json)};
}

// An array directly under a top-level member is split and its name repeated per element, so
// "partitions" gives two values and "empty" gives none. Deeper arrays stay whole, as in "nested".
TEST(StreamingJsonParserTest, LabelsEveryTopLevelMemberAndArrayElementHoweverTheBytesArrive) {
    const struct {
        std::string text;
        std::vector<LabeledValue> values;
    } cases[] = {
        {R"({"partitions":[{"p":1},{"p":"2"}],"next":"tok","empty":[],"nested":{"a":[1,[2]]}})",
         {named("partitions", R"({"p":1})"), named("partitions", R"({"p":"2"})"), named("next", R"("tok")"),
          named("nested", R"({"a":[1,[2]]})")}},
        {R"( [1, "two", {"three":3}, [4]] )",
         {unnamed("1"), unnamed(R"("two")"), unnamed(R"({"three":3})"), unnamed("[4]")}},
        {"  12.5e1 ", {unnamed("125.0")}},
        {R"("text")", {unnamed(R"("text")")}},
        {"{}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& pieces : cuts(c.text)) {
            auto values = StreamingJsonParser::flow(sourceOf(pieces), "GET /partitions");
            std::vector<LabeledValue> got;
            while (auto value = values->next()) {
                got.push_back(std::move(*value));
            }
            ASSERT_EQ(got, c.values) << pieces.size() << " pieces";
        }
    }
}

TEST(StreamingJsonParserTest, GivesEachValueBeforeTheRestArrives) {
    // The second chunk never parses: the first element is handed over before it is read.
    auto values = StreamingJsonParser::flow(sourceOf({R"({"items":[{"a":1},)", "x"}), "listing");
    // A parser that read one chunk ahead would meet the "x" here and fail before handing over the
    // first element.
    EXPECT_EQ(values->next(), named("items", R"({"a":1})"));
    EXPECT_THROW(values->next(), DataClientRetriableException);
}

// Offsets count from the start of the whole text, not of a chunk: in the first row the stray brace
// is the ninth character, so offset 8 is expected for each cutting.
TEST(StreamingJsonParserTest, MalformedJsonFailsRetriablyWithTheParsersFailureAsCause) {
    const struct {
        std::string text;
        std::string detail;
    } cases[] = {
        {R"({"a":[1,}])", "Malformed JSON near offset 8: syntax error"},
        {R"({"a":1} x)", "Malformed JSON near offset 8: text after the end of the object"},
        {R"([1,2)", "Malformed JSON near offset 4: incomplete JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& pieces : cuts(c.text)) {
            auto values = StreamingJsonParser::flow(sourceOf(pieces), "GET /x");
            try {
                // Values ahead of the fault may still come out, so the loop reads on until next()
                // throws.
                while (values->next()) {
                }
                FAIL() << "accepted";
            } catch (const DataClientRetriableException& failure) {
                ASSERT_EQ(*failure.message(), "Error parsing json response for GET /x, invalid json: " + c.detail);
                EXPECT_THROW(std::rethrow_exception(failure.cause()), base::json::StreamingJsonException);
            }
        }
    }
    // Nothing but blanks is no JSON, nor is a broken scalar.
    for (const std::string text : {"", "  ", "tru"}) {
        auto values = StreamingJsonParser::flow(sourceOf({text}));
        try {
            values->next();
            FAIL() << "accepted \"" << text << "\"";
        } catch (const DataClientRetriableException& failure) {
            EXPECT_EQ(failure.message()->rfind("Error parsing json response for , invalid json: ", 0), 0u);
            EXPECT_THROW(std::rethrow_exception(failure.cause()), base::json::JsonRecordException);
        }
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client
