/*
 * Checks how FilterParser reads arguments of the form layer=kind:configuration and how it joins
 * several of them into one map. Two tables cover single arguments, one with the expected layer
 * text and filter, the other with the complete failure message. The last test covers arguments
 * that share a layer text: they become one or filter, unless a query is among them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FilterTestLayers.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/tools/copy/FilterParser.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
namespace {

using testing::failureOf;

class FilterParserTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, but within a table one parser handles the rows
    // in turn, so a parse must not depend on the one before.
    FilterParser parser;
};

TEST_F(FilterParserTest, ParsesEveryFilterKind) {
    // The argument gives a box as north, south, east, west, while BoundingBoxFilter::of takes
    // west, south, east, north: "1.5,-0.5,.5,-1." becomes of(-1, -0.5, 0.5, 1.5). In a list, empty
    // names at the end are dropped and inner ones kept, so "p1,,p2,," gives "p1", "" and "p2", and
    // "," gives none. Levels and scheme may be empty, which leaves no levels and the default
    // scheme. Only the first "=" ends the layer text, so a query can contain more.
    const std::pair<std::string, std::pair<std::string, FilterPtr>> cases[] = {
        {"layer1=list:partition1,partition2,partition3",
         {"layer1", ListFilter::of({"partition1", "partition2", "partition3"})}},
        {"a=list:p1,,p2,", {"a", ListFilter::of({"p1", "", "p2"})}},
        {"a=list:,", {"a", ListFilter::of({})}},
        {"a=list:x,x", {"a", ListFilter::of({"x"})}},
        {"layer2=regex:^20147700", {"layer2", RegexFilter::of("^20147700")}},
        {"[ostreltile]=bounding-box:52.67551,52.33826,13.76116,13.08835",
         {"[ostreltile]", BoundingBoxFilter::of(13.08835, 52.33826, 13.76116, 52.67551)}},
        {"l=bounding-box:1,0,1,0:12,13:mercator",
         {"l", BoundingBoxFilter::of(0, 0, 1, 1, TilingScheme::Mercator, {12, 13})}},
        {"l=bounding-box:1,0,1,0::nds", {"l", BoundingBoxFilter::of(0, 0, 1, 1, TilingScheme::Nds)}},
        {"l=bounding-box:1,0,1,0:12,:", {"l", BoundingBoxFilter::of(0, 0, 1, 1, TilingScheme::OstrelTile, {12})}},
        {"l=bounding-box:+1.5,-0.5,.5,-1.:+3",
         {"l", BoundingBoxFilter::of(-1, -0.5, 0.5, 1.5, TilingScheme::OstrelTile, {3})}},
        {"idx=query:a=b", {"idx", QueryFilter::of("a=b")}},
        {"index-layer=query:tile=INBOUNDINGBOX=(52.67551,52.33826,13.76116,13.08835)",
         {"index-layer", QueryFilter::of("tile=INBOUNDINGBOX=(52.67551,52.33826,13.76116,13.08835)")}},
        {"objectstore-layer=glob:root/**/*.csv", {"objectstore-layer", GlobFilter::of("root/**/*.csv")}},
        {"a=regex:list", {"a", RegexFilter::of("list")}},
        {"a=glob:list:", {"a", GlobFilter::of("list:")}},
    };
    for (const auto& [argument, expected] : cases) {
        const auto parsed = parser.parseFilter(argument);
        EXPECT_EQ(parsed.first, expected.first) << argument;
        EXPECT_EQ(parsed.second, expected.second) << argument << " gave " << parsed.second;
    }
}

TEST_F(FilterParserTest, ReportsEachGrammarError) {
    // Failures come in stages. First the argument is split, which already fails on a missing part
    // or a space; then the kind and its configuration are matched; then single values are read. In
    // "1,0,1,0:nds" the text stands where the levels belong, so it is reported as a level. An
    // empty level between commas is refused although a trailing comma is allowed. The last stage
    // is the filter itself, as with north 5 below south 10.
    const std::pair<std::string, std::string> cases[] = {
        {"a=foo:x", "Cannot parse filter configuration [foo:x]"},
        {"a=", "Cannot extract layer and filter configuration from argument [a=]"},
        {"=list:x", "Cannot extract layer and filter configuration from argument [=list:x]"},
        {"nothing", "Cannot extract layer and filter configuration from argument [nothing]"},
        {"a=list:x y", "Cannot extract layer and filter configuration from argument [a=list:x y]"},
        {"a=list:", "Cannot parse filter configuration [list:]"},
        {"a=regex:", "Cannot parse filter configuration [regex:]"},
        {"a=glob:", "Cannot parse filter configuration [glob:]"},
        {"a=query:", "Cannot parse filter configuration [query:]"},
        {"a=bounding-box:1,0,1", "Cannot parse filter configuration [bounding-box:1,0,1]"},
        {"a=bounding-box:1,0,1,0:1:nds:x", "Cannot parse filter configuration [bounding-box:1,0,1,0:1:nds:x]"},
        {"l=bounding-box:1,0,1,0:nds", "Cannot parse zoom level [nds]"},
        {"l=bounding-box:1,0,1,0:12,,13", "Cannot parse zoom level []"},
        {"l=bounding-box:1,0,1,0:99999999999", "Cannot parse zoom level [99999999999]"},
        {"l=bounding-box:1.2.3,0,1,0", "Cannot parse bounding box coordinate [1.2.3]"},
        {"l=bounding-box:.,0,1,0", "Cannot parse bounding box coordinate [.]"},
        {"l=bounding-box:1,0,1,0:1:Mercator",
         "Mercator is not a member of Enum (ostreltile, mercator, nds, vyr, native)"},
        {"l=bounding-box:5,10,1,0",
         "Only North>=South is supported. BoundingBox ={ north : 5.0, south : 10.0, "
         "east : 1.0, west : 0.0 }"},
        {"l=bounding-box:95,0,1,0",
         "North latitudes should conform to the MIN and MAX Limits. BoundingBox was "
         "{ north : 95.0, south : 0.0, east : 1.0, west : 0.0 }"},
        {"l=regex:(a", "Invalid regular expression [(a]: missing ): (a"},
        {"l=glob:[a", "Invalid glob pattern [[a]: Missing ']' at index 0"},
        // Stored filters are UTF-8 JSON: bytes that are not UTF-8 would be changed on the way.
        {"a=list:p\xf4\x9e\x9a\x8d", "Filter configuration is not valid UTF-8 text"},
        {"a=query:\xff", "Filter configuration is not valid UTF-8 text"},
    };
    for (const auto& [argument, message] : cases) {
        // C++17 does not let a lambda capture a structured binding, but it can capture this plain
        // reference.
        const std::string& text = argument;
        EXPECT_EQ(failureOf([&] { parser.parseFilter(text); }), message) << argument;
    }
    // An unknown scheme has an exception type of its own, while an unknown kind is an
    // invalid_argument.
    EXPECT_THROW(parser.parseFilter("l=bounding-box:1,0,1,0:1:x"), client::model::NoSuchElementException);
    EXPECT_THROW(parser.parseFilter("a=foo:x"), std::invalid_argument);
}

TEST_F(FilterParserTest, CombinesTheFiltersOfOneLayerText) {
    // Both filters of "a" end up in one entry, so four arguments give three keys. The operands
    // keep the order of the arguments, even with another layer's argument in between.
    const Filters filters = parser.parseFilters({"a=regex:x", "b=list:1", "a=list:y", "c=query:q"});
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters.at("a"),
              OrFilter::apply({std::make_shared<const RegexFilter>("x"), ListFilter::Builder().add("y").build()}));
    // One operand that can't list its partitions, here the regex, makes the whole combination
    // non-enumerable.
    EXPECT_NE(filters.at("a").as<NonEnumerableOrFilter>(), nullptr);
    EXPECT_EQ(filters.at("b"), ListFilter::of({"1"}));
    EXPECT_EQ(filters.at("c"), QueryFilter::of("q"));

    const Filters enumerable = parser.parseFilters({"a=list:x", "a=bounding-box:1,0,1,0:3", "[versioned]=list:z"});
    // A list and a box with a given level can both be listed, so the other kind is chosen.
    EXPECT_NE(enumerable.at("a").as<EnumerableOrFilter>(), nullptr);
    EXPECT_EQ(enumerable.at("a").as<OrFilter>()->operands().size(), 2u);

    // A query stands alone whichever position it has: the message names the query in both calls,
    // first as the earlier and then as the later argument.
    EXPECT_EQ(failureOf([&] {
                  parser.parseFilters({"a=query:q", "a=list:y"});
              }),
              "Filter [QueryFilter(q)] cannot be combined with other filters");
    EXPECT_EQ(failureOf([&] {
                  parser.parseFilters({"a=list:y", "a=query:tile=INBOUNDINGBOX=(1,2,3,4)"});
              }),
              "Filter [QueryFilter(tile=INBOUNDINGBOX=(1,2,3,4))] cannot be combined with other filters");
    // The first failing value stops the parse.
    EXPECT_EQ(failureOf([&] {
                  parser.parseFilters({"a=list:y", "b=", "c=foo"});
              }),
              "Cannot extract layer and filter configuration from argument [b=]");
    // No arguments are not an error; they give an empty map.
    EXPECT_TRUE(parser.parseFilters({}).empty());
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy
