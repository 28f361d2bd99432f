// The request value readers that the routes of several local APIs share.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/QueryValues.h"

namespace query_values_test {

namespace {

namespace server = ostrel::platform::data::local::dataservice::server;

TEST(QueryValuesTest, QueryParameterReaders) {
    struct IntCase {
        std::string text;
        // Empty means the text is refused at that width: 4294967296 is 2^32, so it has a 64-bit
        // value but no 32-bit one.
        std::optional<std::int64_t> as32;
        std::optional<std::int64_t> as64;
    };
    const std::vector<IntCase> ints = {
        {"5", 5, 5},
        {"-5", -5, -5},
        {"+7", 7, 7},
        {"", {}, {}},
        {"abc", {}, {}},
        {"4294967296", {}, 4294967296LL},
        {"+-1", {}, {}},
        {"1 ", {}, {}},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483649", {}, -2147483649LL},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        const auto as32 = server::integerOf<std::int32_t>(c.text);
        // Widens the 32-bit result to the table's type while keeping a refusal distinct from a
        // parsed 0.
        EXPECT_EQ(as32 ? std::optional<std::int64_t>(*as32) : std::nullopt, c.as32);
        EXPECT_EQ(server::integerOf<std::int64_t>(c.text), c.as64);
    }
    using V = std::vector<std::string>;
    // Empty entries at the end are dropped, while leading and inner ones stay.
    EXPECT_EQ(server::commaList("a,,b,"), (V{"a", "", "b"}));
    // Empty text still gives one empty entry, unlike ",,", whose entries are all trailing and
    // leave an empty list.
    EXPECT_EQ(server::commaList(""), (V{""}));
    EXPECT_EQ(server::commaList(",,"), (V{}));
    EXPECT_EQ(server::commaList(",a"), (V{"", "a"}));
}

}  // namespace

}  // namespace query_values_test
