#include <gtest/gtest.h>

#include "IndexTestSupport.h"

namespace index_model_test {

using namespace index_test;

namespace {
const std::string prefix = "requirement failed: ";
}

TEST(IndexModelTest, TypesFromNames) {
    EXPECT_EQ(IndexType::apply("INT", std::nullopt, std::nullopt), IndexType::Int());
    EXPECT_EQ(IndexType::apply("Int", std::nullopt, std::nullopt), IndexType::Int());
    EXPECT_EQ(IndexType::apply("OstrelTile", std::nullopt, 12), IndexType::OstrelTile(12));
    EXPECT_EQ(IndexType::apply("bool", 600000, 12), IndexType::Bool());
    EXPECT_EQ(IndexType::apply("bool", 600000, 12).unapply(),
              std::make_tuple(std::string("bool"), std::optional<std::int32_t>(), std::optional<std::int32_t>()));
    const auto window = IndexType::apply("timewindow", 600000, 7);
    EXPECT_EQ(window, IndexType::TimeWindow(600000));
    EXPECT_EQ(window.unapply(), std::make_tuple(std::string("timewindow"), std::optional<std::int32_t>(600000),
                                                std::optional<std::int32_t>()));
    EXPECT_EQ(IndexType::OstrelTile(-1).zoomLevel(), -1);
    EXPECT_EQ(IndexType::OstrelTile(3), IndexType::OstrelTile(3));
    EXPECT_NE(IndexType::OstrelTile(3), IndexType::OstrelTile(4));
    for (const auto& type : {IndexType::Bool(), IndexType::Int(), IndexType::String(), IndexType::OstrelTile(5),
                             IndexType::TimeWindow(900000)}) {
        const auto [id, duration, zoom] = type.unapply();
        EXPECT_EQ(IndexType::apply(id, duration, zoom), type) << id;
    }

    const std::vector<std::tuple<std::string, std::optional<std::int32_t>, std::optional<std::int32_t>, std::string>>
        refused{{" int", std::nullopt, std::nullopt, "invalid indexType:  int"},
                {"Float", std::nullopt, std::nullopt, "invalid indexType: float"},
                {"ostreltile", 600000, std::nullopt, "zoomLevel must be specified for a ostreltile index"},
                {"timewindow", std::nullopt, 3, "duration must be specified for a timewindow index"},
                {"timewindow", 599999, std::nullopt, prefix + "Minimum duration is 600000, given: 599999"}};
    for (const auto& [name, duration, zoom, message] : refused) {
        EXPECT_EQ(failure<std::invalid_argument>(
                      [&, name = name, duration = duration, zoom = zoom] { IndexType::apply(name, duration, zoom); }),
                  message)
            << name;
    }
}

TEST(IndexModelTest, ValuesMatchOnlyTheirRawKind) {
    EXPECT_EQ(IndexType::Int().valueOf(std::int64_t{5}), IndexValue::intValue(5));
    EXPECT_EQ(IndexType::String().valueOf(std::string("a")), IndexValue::stringValue("a"));
    EXPECT_EQ(IndexType::Bool().valueOf(true), IndexValue::boolValue(true));
    const std::vector<std::tuple<IndexType, Index::RawValue, std::string>> refused{
        {IndexType::Int(), std::string("5"), "value 5 cannot be converted to type int"},
        {IndexType::Bool(), std::string("true"), "value true cannot be converted to type bool"},
        {IndexType::Int(), std::int32_t{5}, "value 5 cannot be converted to type int"},
        {IndexType::Int(), 4.5, "value 4.5 cannot be converted to type int"},
        {IndexType::OstrelTile(1), std::int32_t{5}, "value 5 cannot be converted to type ostreltile"},
        {IndexType::TimeWindow(600000), Index::RawValue{}, "value null cannot be converted to type timewindow"},
    };
    for (const auto& [type, raw, message] : refused) {
        EXPECT_EQ(failure<std::invalid_argument>([&, type = type, raw = raw] { type.valueOf(raw); }), message);
    }
}

TEST(IndexModelTest, TileAndWindowValues) {
    EXPECT_EQ(IndexValue::ostrelTileValue(5, 1).value(), Index::Value(std::int64_t{5}));
    EXPECT_EQ(IndexValue::ostrelTileValue(1, 0).zoomLevel(), 0);
    EXPECT_EQ(failure<std::invalid_argument>([] { IndexValue::ostrelTileValue(5, 2); }),
              prefix + "5 is not a valid OSTREL tile ID at level 2");
    for (const std::int64_t bad : {0, -5, 2}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { IndexValue::ostrelTileValue(bad, 1); }),
                  "OstrelQuad longKey has incorrect format: [" + std::to_string(bad) + "]");
    }
    EXPECT_EQ(failure<std::invalid_argument>([] { IndexValue::ostrelTileValue(7, 1); }),
              "Y is out of bounds. Must be [0..0], but given [1].");

    const auto window = IndexValue::timeWindowValue(1234567, 600000);
    EXPECT_EQ(window.value(), Index::Value(std::int64_t{1234567}));
    EXPECT_EQ(window.columnValue(), Index::Value(std::int64_t{1200000}));
    EXPECT_EQ(IndexValue::timeWindowValue(1200000, 600000).toString(), "TimeWindowIndexValue(1200000,600000)");
    EXPECT_NE(IndexValue::intValue(5), IndexValue::timeWindowValue(5, 600000));
    EXPECT_NE(IndexValue::stringValue("a"), IndexValue::stringValue("A"));
    EXPECT_EQ(IndexValue::boolValue(true), IndexValue::boolValue(true));
    EXPECT_EQ(IndexValue::boolValue(true).columnValue(), Index::Value(std::int64_t{1}));
}

TEST(IndexModelTest, WindowStartsFloorNegativeValues) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{1234567, 1200000},
                                                                   {600000, 600000},
                                                                   {0, 0},
                                                                   {-1, -600000},
                                                                   {-600000, -600000},
                                                                   {-600001, -1200000},
                                                                   {INT64_MAX, INT64_MAX - INT64_MAX % 600000},
                                                                   {INT64_MIN, INT64_MIN - INT64_MIN % 600000}};
    for (const auto& [value, start] : cases) EXPECT_EQ(Index::windowStart(value, 600000), start) << value;
}

TEST(IndexModelTest, RowRules) {
    const auto at = Index::Instant(std::chrono::milliseconds(5));
    EXPECT_NO_THROW(Partition(uuid(1), std::nullopt, std::string(), std::nullopt, std::nullopt, at, {}));
    EXPECT_NO_THROW(Partition(uuid(1), std::nullopt, std::string("0aFF"), std::nullopt, std::nullopt, at, {}));
    const std::vector<std::pair<std::string, std::optional<std::string>>> refused{
        {"00000000-0000-0000-0000-00000000000A", std::nullopt},
        {"00000000000000000000000000000001", std::nullopt},
        {uuid(1), std::string("abc")},
        {uuid(1), std::string("zz")},
    };
    const std::vector<std::string> messages{prefix + "Invalid UUID string: 00000000-0000-0000-0000-00000000000A",
                                            prefix + "Invalid UUID string: 00000000000000000000000000000001",
                                            prefix + "Hexadecimal string must have an even number of characters",
                                            prefix + "Invalid hexadecimal string on [zz]"};
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(failure<std::invalid_argument>([&] {
                      Partition(refused[i].first, std::nullopt, refused[i].second, std::nullopt, std::nullopt, at, {});
                  }),
                  messages[i]);
    }
}

TEST(IndexModelTest, TtlVocabulary) {
    EXPECT_EQ(IndexApi::indexLayerTtlToMilliseconds("1.5.years"), 47347200000);
    EXPECT_EQ(IndexApi::millisecondsToIndexLayerTtl(47347200000), "1.5.years");
    EXPECT_EQ(IndexApi::indexLayerTtlToMilliseconds("1.month"), 2592000000);
    EXPECT_EQ(IndexApi::indexLayerTtlToMilliseconds("unlimited"), std::nullopt);
    EXPECT_EQ(IndexApi::millisecondsToIndexLayerTtl(std::nullopt), "unlimited");
    for (const std::string text :
         {"7.days", "15.days", "2.months", "3.months", "4.months", "6.months", "1.year", "2.years"}) {
        EXPECT_EQ(IndexApi::millisecondsToIndexLayerTtl(IndexApi::indexLayerTtlToMilliseconds(text)), text);
    }
    EXPECT_EQ(failure<std::runtime_error>([] { IndexApi::indexLayerTtlToMilliseconds("7.Days"); }),
              "7.Days is not a valid TTL string for index layers");
    EXPECT_EQ(failure<std::runtime_error>([] { IndexApi::indexLayerTtlToMilliseconds("1.day"); }),
              "1.day is not a valid TTL string for index layers");
    EXPECT_EQ(failure<std::runtime_error>([] { IndexApi::millisecondsToIndexLayerTtl(86400000); }),
              "86400000 is not a valid TTL for index layers");
}

}  // namespace index_model_test
