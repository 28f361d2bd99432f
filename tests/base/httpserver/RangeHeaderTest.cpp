/*
 * Checks the two steps from a Range header to the bytes served: parseByteRange reads the text
 * without knowing the body, and resolveByteRange then fits the result to a body size. Both answer
 * std::nullopt when there is no usable range.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/httpserver/RangeHeader.h"

namespace {

using namespace base::httpserver;

TEST(RangeHeaderTest, ParsesOneByteRange) {
    struct Case {
        const char* value;
        std::optional<RequestedByteRange> range;
    };
    // 12345678901234567890 still fits in 64 unsigned bits, whereas 99999999999999999999 does not
    // and is refused rather than wrapped.
    const std::vector<Case> cases = {
        {"bytes=0-99", RequestedByteRange{0, 99}},
        {"bytes=100-", RequestedByteRange{100, std::nullopt}},
        {"bytes=-500", RequestedByteRange{std::nullopt, 500}},
        {"bytes=007-9", RequestedByteRange{7, 9}},
        {"bytes=0-0", RequestedByteRange{0, 0}},
        {"bytes=5-3", std::nullopt},
        {"BYTES=0-1", std::nullopt},
        {"bytes=0-1,5-6", std::nullopt},
        {"bytes= 0-1", std::nullopt},
        {"bytes=a-b", std::nullopt},
        {"bytes=-", std::nullopt},
        {"bytes=5", std::nullopt},
        {"items=0-1", std::nullopt},
        {"bytes=12345678901234567890-", RequestedByteRange{12345678901234567890u, std::nullopt}},
        {"bytes=99999999999999999999-", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseByteRange(c.value), c.range) << c.value;
    }
}

TEST(RangeHeaderTest, ResolvesAgainstABodySize) {
    using Bytes = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
    EXPECT_EQ(resolveByteRange({0, 99}, 1000), (Bytes{{0, 99}}));
    // Last positions are inclusive, so an end of 2000 is cut to 999 for 1000 bytes.
    EXPECT_EQ(resolveByteRange({990, 2000}, 1000), (Bytes{{990, 999}}));
    EXPECT_EQ(resolveByteRange({100, std::nullopt}, 1000), (Bytes{{100, 999}}));
    // A missing first position asks for the last bytes: 1000 - 500 = 500 is the start. A suffix
    // longer than the body, as in the next line, gives the whole body.
    EXPECT_EQ(resolveByteRange({std::nullopt, 500}, 1000), (Bytes{{500, 999}}));
    EXPECT_EQ(resolveByteRange({std::nullopt, 5000}, 1000), (Bytes{{0, 999}}));
    EXPECT_EQ(resolveByteRange({5000, std::nullopt}, 1000), std::nullopt);
    EXPECT_EQ(resolveByteRange({std::nullopt, 0}, 1000), std::nullopt);
    EXPECT_EQ(resolveByteRange({0, 0}, 0), std::nullopt);
    EXPECT_EQ(contentRange(0, 99, 1000), "bytes 0-99/1000");
    EXPECT_EQ(contentRange(5, 9, std::nullopt), "bytes 5-9/*");
}

}  // namespace
