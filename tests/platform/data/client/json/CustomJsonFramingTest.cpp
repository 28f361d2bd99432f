/*
 * Feeds JSON texts to the object scanner in many different cuts and compares the emitted elements
 * and the failure text with fixed expectations. The scan helper drives one scanner to its end or
 * failure and returns both results together, which the two table tests check for each list of
 * pieces. The last test uses a counting source instead, to see how far the input is read.
 */
#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "base/runtime/Stages.h"
#include "platform/data/client/json/CustomJsonFraming.h"

namespace ostrel::platform::data::client {
namespace {

using testing::cuts;
using testing::sourceOf;

struct Outcome {
    std::vector<std::string> chunks;
    std::string failure;  // empty when the stream ended normally
};

// Chunks collected before a failure stay in the outcome, because the list is filled as the loop
// goes and the exception is caught here. The boundary cases are built around the default limit: 6
// bytes before the v's and 2 after them bring 56 v's to exactly 64 bytes.
Outcome scan(const std::vector<std::string>& pieces, std::int32_t limit = 64) {
    Outcome outcome;
    auto source = CustomJsonFraming::objectScanner("partitions", limit)(sourceOf(pieces));
    try {
        while (auto chunk = source->next()) {
            outcome.chunks.push_back(base::runtime::toString(*chunk));
        }
    } catch (const FramingException& failure) {
        outcome.failure = failure.what();
    }
    return outcome;
}

// The scanner looks for the quoted name and does not demand a well-formed document: the third text
// has no colon after the name, and the broken value under "after" in the second does no harm once
// the array has closed.
TEST(CustomJsonFramingTest, EmitsEachObjectOfThePropertysArrayHoweverTheBytesArrive) {
    const struct {
        std::string text;
        std::vector<std::string> chunks;
    } cases[] = {
        {R"({"partitions":[{"a":1},{"b":{"c":"}"}}]})", {R"({"a":1})", R"({"b":{"c":"}"}})"}},
        {R"({"next":"x","partitions" : [ {"s":"\"{"} ,
  {"t":"\\"} ] ,"after":[bad})",
         {R"({"s":"\"{"})", R"({"t":"\\"})"}},
        // The quoted name anywhere, also where a partial match starts again.
        {R"(""partitions"[{"x":[1,2]}])", {R"({"x":[1,2]})"}},
        // Escaped backslashes and quotes next to braces and brackets inside strings.
        {R"({"partitions":[{"u":"\\\"}{\\","v":{"w":"]\\"}},{}]})", {R"({"u":"\\\"}{\\","v":{"w":"]\\"}})", "{}"}},
        {R"({"partitions":[]})", {}},
        {R"({"other":[{"a":1}]})", {}},
        {"", {}},
        // An unfinished element at the end is dropped; the one completed before it is emitted.
        {R"({"partitions":[{"a":1},{"b":)", {R"({"a":1})"}},
        // An element of exactly the limit is taken.
        {R"({"partitions":[{"k":")" + std::string(56, 'v') + R"("}]})", {R"({"k":")" + std::string(56, 'v') + "\"}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& pieces : cuts(c.text)) {
            const auto outcome = scan(pieces);
            ASSERT_EQ(outcome.failure, "") << pieces.size() << " pieces";
            ASSERT_EQ(outcome.chunks, c.chunks) << pieces.size() << " pieces";
        }
    }
}

// One v more than in the longest accepted element gives 6 + 57 + 2 = 65 bytes, which is refused
// under the limit of 64.
TEST(CustomJsonFramingTest, RefusesOtherBytesAtTheArrayLevelAndOverlongElements) {
    const struct {
        std::string text;
        std::vector<std::string> before;  // emitted before the failure
        std::string failure;              // when the text comes whole
        std::string failureByteByByte;
    } cases[] = {
        {R"({"partitions":[{"a":1},"x",{"b":2}]})",
         {R"({"a":1})"},
         R"(Unexpected JSON encountered in '"x",{"b":2}]}...')",
         R"(Unexpected JSON encountered in '"...')"},
        {R"({"partitions":7})",
         {},
         R"(Unexpected JSON encountered in '7}...')",
         R"(Unexpected JSON encountered in '7...')"},
        {R"({"partitions":[{"k":")" + std::string(57, 'v') + R"("}]})",
         {},
         "JSON element exceeded maximumObjectLength (64 bytes)!",
         "JSON element exceeded maximumObjectLength (64 bytes)!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& pieces : cuts(c.text)) {
            const auto outcome = scan(pieces);
            ASSERT_EQ(outcome.chunks, c.before) << pieces.size() << " pieces";
            // The message quotes what had arrived from the offending byte on, so its exact text is
            // known only for the whole input and for single bytes. Two-piece cuts vary with the
            // position of the cut.
            if (pieces.size() == 1) {
                EXPECT_EQ(outcome.failure, c.failure);
            } else if (pieces.size() == c.text.size()) {
                EXPECT_EQ(outcome.failure, c.failureByteByByte);
            } else {
                // The text after the offending byte is what was buffered of it.
                ASSERT_FALSE(outcome.failure.empty());
            }
        }
    }
}

TEST(CustomJsonFramingTest, ReadsTheInputToItsEndAfterTheArray) {
    base::runtime::Chunk all =
        base::runtime::toChunk(R"({"partitions":[{"a":1}],"tail":")" + std::string(1000, 'x') + "\"}");
    auto counting =
        std::make_unique<base::runtime::CountingSource>(std::make_unique<base::runtime::MemorySource>(all, 7));
    // Ownership moves into the scanner below, so the raw pointer has to be taken first; it is used
    // while source is still alive.
    auto* counter = counting.get();
    auto source = CustomJsonFraming::objectScanner("partitions", 100)(std::move(counting));
    ASSERT_TRUE(source->next());
    // By the time the end is reported the tail has been consumed as well. The tail is longer than
    // the limit of 100, which applies to elements and not to what follows the array.
    EXPECT_FALSE(source->next());
    EXPECT_EQ(counter->bytes(), all.size());
}

}  // namespace
}  // namespace ostrel::platform::data::client
