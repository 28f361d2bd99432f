/*
 * Checks the filters that choose which partitions a copy takes. Each filter answers two kinds of
 * question: includes tests a single id, and partitions, on the enumerable kinds, produces ids
 * lazily through a PartitionIds sequence. List and box filters can do both, regex and glob filters
 * can only test, and OrFilter::apply picks its result type from what its operands can do. The
 * tests also fix layer support, equality, hashing, display text and exact failure messages, so a
 * reworded message breaks them. Tile ids are built with ostrelKey, which lets box cases be written
 * as column, row and level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "FilterTestLayers.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"
#include "qev/util/OstrelQuad.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
namespace {

using testing::failureOf;

using testing::indexLayer;
using testing::interactiveMap;
using testing::objectstore;
using testing::stream;
using testing::versioned;
using testing::volatileLayer;

std::string ostrelKey(std::int64_t x, std::int64_t y, int level) {
    return std::to_string(qev::util::OstrelQuad(x, y, level).getLongKey());
}

// Drops order and duplicates, so a comparison through this helper proves neither; tests that care
// about them compare toVector or size instead.
std::set<std::string> asSet(const PartitionIds& ids) {
    auto all = ids.toVector();
    return {all.begin(), all.end()};
}

TEST(FilterTest, ListFilterIncludesExactlyItsIdsAndEnumeratesThem) {
    // "b" is given twice and kept once. Ids are compared exactly: "C" does not admit "c", and "a "
    // with its trailing blank is a different id from "a".
    auto list = ListFilter::Builder().add("b").add("a").addAll({"b", "C"}).build();
    EXPECT_EQ(list->partitionIds(), (std::set<std::string>{"a", "b", "C"}));
    EXPECT_TRUE(list->includes("a"));
    EXPECT_FALSE(list->includes("c"));
    EXPECT_FALSE(list->includes("a "));
    EXPECT_EQ(asSet(list->partitions()), (std::set<std::string>{"a", "b", "C"}));

    // With no ids the filter matches nothing, not even the empty id, rather than acting as "no
    // restriction".
    ListFilter empty({});
    EXPECT_FALSE(empty.includes(""));
    EXPECT_EQ(empty.partitions().size(), 0u);
}

TEST(FilterTest, RegexFilterSearchesInsideTheId) {
    struct Case {
        std::string regex, id;
        bool included;
    };
    // The expression may match anywhere in the id, so "a1" is found at index 1 of "xa12", and only
    // anchors force a whole match: "^1$" takes "1" but not "11". An empty expression is found in
    // any id here, even the empty one. The dot does not match a line break, which is why "a.b"
    // fails on "a\nb".
    const Case cases[] = {
        {"a1", "a1", true},
        {"a1", "xa12", true},
        {"a1", "ba1", true},
        {"a1", "A1", false},
        {"1", "100", true},
        {"1", "21", true},
        {"^1$", "1", true},
        {"^1$", "11", false},
        {"", "anything", true},
        {"", "", true},
        {"^2014\\d+", "20147700", true},
        {"^2014\\d+", "x20147700", false},
        {"a.b", "a\nb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegexFilter(c.regex).includes(c.id), c.included) << c.regex << " on " << c.id;
    }
}

TEST(FilterTest, RegexFilterRefusesAnExpressionThatDoesNotCompile) {
    for (const std::string regex : {"(a", "[b", "a**", "(?<name"}) {
        // The braces matter: written as a statement, RegexFilter(regex) would declare a new
        // variable named regex instead of building a filter from the text.
        EXPECT_THROW(RegexFilter{regex}, std::invalid_argument) << regex;
    }
    // The regex engine's own reason must survive in the message, so that a user can see what is
    // wrong with the expression.
    EXPECT_NE(failureOf([] { RegexFilter("(a"); }).find("missing )"), std::string::npos);
}

TEST(FilterTest, GlobFilterMatchesTheWholeIdAsAPathStyleGlob) {
    struct Case {
        std::string pattern, id;
        bool included;
    };
    const Case cases[] = {
        {"tile-*", "tile-1", true},
        {"tile-*", "tile-", true},
        {"tile-*", "tile-.x", true},
        {"tile-*", "tile-1/", true},
        {"tile-*", "tile-1//", true},
        {"tile-*", "tile-1/2", false},
        {"tile-*", "xtile-1", false},
        {"TILE-*", "tile-1", false},
        {"tile-?", "tile-1", true},
        {"tile-?", "tile-12", false},
        {"tile-?", "tile-", false},
        {"?", "/", false},
        {"?", "\xc3\xa9", true},
        {"*", ".hidden", true},
        {"*", "a/b", false},
        {"a/*", "a/.hidden", true},
        {"**", "a/b/c", true},
        {"root/**/*.csv", "root/a/b/c.csv", true},
        {"root/**/*.csv", "root/a/c.csv", true},
        {"root/**/*.csv", "root/c.csv", false},
        {"root/**/*.csv", "root/a/c.txt", false},
        {"**.csv", "a/b.csv", true},
        {"tiles/", "tiles", true},
        {"tiles/", "tiles/", true},
        {"tiles/", "tiles/x", false},
        {"[abc]x", "bx", true},
        {"[abc]x", "dx", false},
        {"[a-c]x", "cx", true},
        {"[!a-c]x", "dx", true},
        {"[!a-c]x", "ax", false},
        {"[!a]", "/", false},
        {"[!-]", "a", true},
        {"[!-]", "-", false},
        {"[]]", "]", true},
        {"[!]]", "a", true},
        {"[--0]", "/", false},
        {"[--0]", "0", true},
        {"a[\\/]b", "a/b", false},
        {"a[!\\/]b", "axb", true},
        {"[*?]", "*", true},
        {"[*?]", "a", false},
        {"{a,b}c", "ac", true},
        {"{a,b}c", "bc", true},
        {"{a,b}c", "cc", false},
        {"{a,}c", "c", true},
        {"{*.csv,*.txt}", "x.txt", true},
        {"a,b", "a,b", true},
        {"a}", "a}", true},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"\\[a]", "[a]", true},
        {"a.b", "a.b", true},
        {"a.b", "axb", false},
        {"(a)+", "(a)+", true},
        {"a|b", "a", false},
        {"$x^", "$x^", true},
        {"C:\\\\data", "C:\\data", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobFilter(c.pattern).includes(c.id), c.included) << c.pattern << " on " << c.id;
    }
}

TEST(FilterTest, GlobFilterRefusesAPatternTheParserCannotRead) {
    // Indexes count from zero and point at the offending character: in "{a,{b}}" the inner brace
    // is at 3, and in "[z-a]" index 3 is the end of the reversed range. For an unclosed set or
    // group the index is that of its opening character.
    const std::pair<std::string, std::string> cases[] = {
        {"[abc", "Missing ']' at index 0"},
        {"x{a,b", "Missing '}' at index 1"},
        {"a\\", "No character to escape at index 1"},
        {"{a,{b}}", "Cannot nest groups at index 3"},
        {"[z-a]", "Invalid range at index 3"},
        {"[a/b]", "Explicit '/' in set at index 2"},
        {"{a/b}", "Explicit '/' in group at index 2"},
    };
    for (const auto& [pattern, reason] : cases) {
        // A structured binding cannot be captured by a lambda before C++20, so the lambda uses
        // this ordinary reference instead.
        const std::string& text = pattern;
        EXPECT_EQ(failureOf([&] { GlobFilter{text}; }), "Invalid glob pattern [" + pattern + "]: " + reason);
    }
}

TEST(FilterTest, BoundingBoxFilterRunsTheBoxCheckInItsOrder) {
    // Constructor arguments run west, south, east, north, while the message lists north, south,
    // east, west.
    const std::string text = "{ north : 95.0, south : -95.0, east : 190.0, west : -190.0 }";
    // All four limits are broken here, and north is reported first. Each following case repairs
    // the side just reported, which reveals the next check: south, east, west, and finally north
    // against south.
    EXPECT_EQ(failureOf([] { BoundingBoxFilter(-190, -95, 190, 95); }),
              "North latitudes should conform to the MIN and MAX Limits. BoundingBox was " + text);
    EXPECT_EQ(failureOf([] { BoundingBoxFilter(-190, -95, 190, 5); }),
              "South latitudes should conform to the MIN and MAX Limits. BoundingBox was "
              "{ north : 5.0, south : -95.0, east : 190.0, west : -190.0 }");
    EXPECT_EQ(failureOf([] { BoundingBoxFilter(-190, 0, 190, 5); }),
              "East longitudes should conform to the MIN and MAX Limits. BoundingBox was "
              "{ north : 5.0, south : 0.0, east : 190.0, west : -190.0 }");
    EXPECT_EQ(failureOf([] { BoundingBoxFilter(-190, 0, 10, 5); }),
              "West longitudes should conform to the MIN and MAX Limits. BoundingBox was "
              "{ north : 5.0, south : 0.0, east : 10.0, west : -190.0 }");
    EXPECT_EQ(failureOf([] { BoundingBoxFilter(0, 10, 10, 5); }),
              "Only North>=South is supported. BoundingBox ={ north : 5.0, south : 10.0, east : 10.0, west : 0.0 }");
    // West greater than east is valid and means a box that crosses the antimeridian; no such
    // allowance exists for south above north.
    EXPECT_NO_THROW(BoundingBoxFilter(170, 0, -170, 10));
    // The limits themselves are allowed, so the whole earth is a valid box.
    EXPECT_NO_THROW(BoundingBoxFilter(-180, -90, 180, 90));
}

TEST(FilterTest, BoundingBoxIncludesTouchingTilesButDoesNotEnumerateThem) {
    // Level 2: 90-degree tiles, columns from -180, rows from -90. The box lies on tile borders on three sides.
    BoundingBoxFilter box(0, 0, 90, 45, TilingScheme::OstrelTile, {2});
    // Column 2 spans longitudes 0 to 90 and row 1 latitudes 0 to 90, so this one tile shares area
    // with the box. Enumeration leaves out neighbours that share only an edge or corner.
    EXPECT_EQ(box.partitions().toVector(), (std::vector<std::string>{ostrelKey(2, 1, 2)}));
    // The west edge at 0 touches column 1, the east edge at 90 touches column 3, and the south
    // edge at 0 touches row 0. That makes three columns by two rows that includes accepts, against
    // one enumerated tile.
    for (auto [x, y] : {std::pair{2, 1}, {1, 1}, {3, 1}, {1, 0}, {2, 0}, {3, 0}}) {
        EXPECT_TRUE(box.includes(ostrelKey(x, y, 2))) << x << "," << y;
    }
    // Column 0 ends at longitude -90, a full tile away from the west edge of the box.
    for (auto [x, y] : {std::pair{0, 1}, {0, 0}}) {
        EXPECT_FALSE(box.includes(ostrelKey(x, y, 2))) << x << "," << y;
    }
    // Zoom levels are not consulted by includes.
    EXPECT_TRUE(box.includes(ostrelKey(4, 2, 3)));
    // The single level 0 tile contains the box, so a tile much larger than the box is included
    // too.
    EXPECT_TRUE(box.includes(ostrelKey(0, 0, 0)));
    // Level 3 tiles are 45 degrees wide; this one ends at longitude -135 and latitude -45, clear
    // of the box.
    EXPECT_FALSE(box.includes(ostrelKey(0, 0, 3)));
}

TEST(FilterTest, BoundingBoxAcrossTheAntimeridianCoversBothSides) {
    BoundingBoxFilter box(170, 0, -170, 10, TilingScheme::OstrelTile, {2});
    // The box runs from 170 up to 180, in column 3, and on from -180 to -170, in column 0. Columns
    // 1 and 2 lie outside it; swapping west and east would select them wrongly.
    EXPECT_EQ(asSet(box.partitions()), (std::set<std::string>{ostrelKey(3, 1, 2), ostrelKey(0, 1, 2)}));
    EXPECT_TRUE(box.includes(ostrelKey(3, 1, 2)));
    EXPECT_TRUE(box.includes(ostrelKey(0, 1, 2)));
    EXPECT_FALSE(box.includes(ostrelKey(1, 1, 2)));
    EXPECT_FALSE(box.includes(ostrelKey(2, 1, 2)));

    // West -180 and east 180 are the same meridian, but the box must count as the full circle and
    // not as a strip of no width, so each of the four columns is included.
    BoundingBoxFilter world(-180, 0, 180, 10);
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(world.includes(ostrelKey(x, 1, 2))) << x;
    }
}

TEST(FilterTest, BoundingBoxIncludesOnlyDecimalTileKeys) {
    // The box covers the whole earth, so a refusal below can only come from the id and not from
    // its position.
    BoundingBoxFilter box(-180, -90, 180, 90);
    const std::string key = ostrelKey(1, 0, 1);
    EXPECT_TRUE(box.includes(key));
    // One leading plus sign is accepted as part of the number, although enumeration writes keys
    // without it.
    EXPECT_TRUE(box.includes("+" + key));
    // Besides text that is not a plain number, this covers numbers that name no tile, such as "0",
    // "-5" and "3", and one of twenty digits that does not fit in 64 bits. They yield false, not
    // an exception.
    for (const std::string id :
         {"abc", "", "12x", "+", "-", "+-5", " 5", "5 ", "0", "-5", "3", "99999999999999999999"}) {
        EXPECT_FALSE(box.includes(id)) << id;
    }
}

TEST(FilterTest, BoundingBoxEnumeratesLevelsInTheirGivenOrder) {
    // Repeated levels are not merged: the level 2 tile comes out once for each mention.
    BoundingBoxFilter twice(0, 0, 90, 45, TilingScheme::OstrelTile, {2, 2});
    EXPECT_EQ(twice.partitions().toVector(), (std::vector<std::string>{ostrelKey(2, 1, 2), ostrelKey(2, 1, 2)}));

    BoundingBoxFilter box(0, 0, 90, 45, TilingScheme::OstrelTile, {3, 2});
    const auto ids = box.partitions().toVector();
    ASSERT_EQ(ids.size(), 3u);  // two level-3 tiles of 45 degrees, then one of level 2
    EXPECT_EQ(ids.back(), ostrelKey(2, 1, 2));
    // Level 3 columns 4 and 5 cover longitudes 0 to 45 and 45 to 90, and row 2 covers latitudes 0
    // to 45. They are compared as a set because the order within a level is not fixed by this
    // test.
    EXPECT_EQ((std::set<std::string>{ids[0], ids[1]}), (std::set<std::string>{ostrelKey(4, 2, 3), ostrelKey(5, 2, 3)}));
    // A second pass gives the same ids in the same order.
    EXPECT_EQ(box.partitions().toVector(), ids);
    // The iterators come from separate partitions calls, so equality has to depend on the position
    // in the enumeration and not on which sequence object produced them.
    EXPECT_TRUE(box.partitions().begin() == box.partitions().begin());
    EXPECT_FALSE(box.partitions().begin() == ++box.partitions().begin());
    EXPECT_EQ(std::distance(box.partitions().begin(), box.partitions().end()), 3);
    // Returns the smaller of the real count and the limit: 2 of the 3 ids, then all 3 when the
    // limit is 10.
    EXPECT_EQ(box.partitions().sizeAtMost(2), 2u);
    EXPECT_EQ(box.partitions().sizeAtMost(10), 3u);
}

TEST(FilterTest, BoundingBoxEnumerationProducesOnlyWhatIsPulled) {
    // The whole earth at level 20 has about 10^12 tiles: only the ids asked for are produced.
    BoundingBoxFilter world(-180, -90, 180, 90, TilingScheme::OstrelTile, {20});
    // The limit has to stop the walk itself; counting first and capping afterwards would run
    // through the entire level.
    EXPECT_EQ(world.partitions().sizeAtMost(1000), 1000u);
    EXPECT_TRUE(world.partitions().at(5000).has_value());
}

TEST(FilterTest, BoundingBoxWithoutZoomLevelsCannotEnumerate) {
    BoundingBoxFilter box(0, 0, 1, 1);
    // Building a box without levels is fine, as includes does not need them. The failure comes
    // from the partitions call itself, before any id is asked for.
    EXPECT_EQ(failureOf([&] { box.partitions(); }),
              "requirement failed: Cannot apply BoundingBoxFilter with undefined zoom levels");
}

TEST(FilterTest, BoundingBoxLevelOutOfRangeFailsWhenReachedAfterEarlierIds) {
    BoundingBoxFilter box(0, 0, 90, 45, TilingScheme::OstrelTile, {2, 40});
    const PartitionIds ids = box.partitions();
    // Level 2 holds one matching tile, so index 0 is served from it and index 1 is the first id
    // that needs level 40. Neither the constructor nor partitions rejects that level beforehand.
    EXPECT_EQ(ids.at(0), ostrelKey(2, 1, 2));
    EXPECT_THROW(ids.at(1), std::exception);
    // Every later pass fails at the same point, after the same ids.
    auto it = box.partitions().begin();
    // The sequence object was a temporary and is gone by now, so the iterator must keep alive
    // whatever it needs to go on.
    EXPECT_EQ(*it, ostrelKey(2, 1, 2));
    EXPECT_THROW(++it, std::exception);
}

TEST(FilterTest, BoundingBoxEnumerationIsSharedBetweenThreads) {
    BoundingBoxFilter box(13.08835, 52.33826, 13.76116, 52.67551, TilingScheme::OstrelTile, {12, 13});
    // Sized before the threads start, so each thread writes to its own element and the references
    // they hold stay valid.
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&box, &result] { result = box.partitions().toVector(); });
    }
    // Joining comes before any result is read, and also keeps box and results alive for as long as
    // the threads use them.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(results[0].empty());
    for (const auto& result : results) {
        EXPECT_EQ(result, results[0]);
    }
    for (const auto& id : results[0]) {
        // Ties the two operations together: an id that is enumerated must also pass includes,
        // though the reverse need not hold for tiles that only touch the box.
        EXPECT_TRUE(box.includes(id)) << id;
    }
}

TEST(FilterTest, EveryTilingSchemeWithGeometryEnumeratesTilesThatItsIncludesAccepts) {
    for (TilingScheme scheme : {TilingScheme::OstrelTile, TilingScheme::Mercator}) {
        BoundingBoxFilter box(13.0, 52.3, 13.7, 52.7, scheme, {10});
        const auto ids = box.partitions().toVector();
        EXPECT_FALSE(ids.empty()) << tilingSchemeValue(scheme);
        for (const auto& id : ids) {
            EXPECT_TRUE(box.includes(id)) << tilingSchemeValue(scheme) << " " << id;
        }
    }
    // The tile geometry of these schemes is not defined here: enumerating fails, no id is included.
    for (TilingScheme scheme : {TilingScheme::Nds, TilingScheme::Vyr, TilingScheme::Native}) {
        BoundingBoxFilter box(13.0, 52.3, 13.7, 52.7, scheme, {10});
        EXPECT_EQ(failureOf([&] { box.partitions().toVector(); }),
                  "Tiling scheme " + std::string(tilingSchemeDisplayName(scheme)) +
                      " is not supported: its tile geometry is not defined");
        // Without geometry no position can be worked out for the id, and includes answers false
        // where enumeration throws.
        EXPECT_FALSE(box.includes("545210")) << tilingSchemeValue(scheme);
    }
}

TEST(FilterTest, OrFilterApplyPicksTheVariant) {
    // The second id is the very tile that the box below enumerates, which sets up an overlap
    // between the operands.
    auto list = ListFilter::Builder().add("a").add(ostrelKey(2, 1, 2)).build();
    auto box = BoundingBoxFilter::Builder(0, 0, 90, 45).zoomLevels({2}).build();
    auto glob = std::make_shared<const GlobFilter>("g*");

    FilterPtr enumerable = OrFilter::apply({list, box});
    ASSERT_NE(enumerable.as<EnumerableOrFilter>(), nullptr);
    EXPECT_EQ(asSet(enumerable.as<EnumerableOrFilter>()->partitions()),
              (std::set<std::string>{"a", ostrelKey(2, 1, 2)}));
    // The operands yield three ids in total, and the shared tile counts once. The size is checked
    // separately because asSet would hide a duplicate.
    EXPECT_EQ(enumerable.as<EnumerableOrFilter>()->partitions().size(), 2u);

    FilterPtr mixed = OrFilter::Builder().add(list).add(glob).build();
    ASSERT_NE(mixed.as<NonEnumerableOrFilter>(), nullptr);
    // One operand that cannot list its ids is enough to make the whole OR unable to, so it must
    // not pass for an enumerable filter even though the list could be enumerated.
    EXPECT_EQ(mixed.as<EnumerablePartitionFilter>(), nullptr);
    EXPECT_TRUE(mixed.as<PartitionFilter>()->includes("a"));
    EXPECT_TRUE(mixed.as<PartitionFilter>()->includes("gx"));
    EXPECT_FALSE(mixed.as<PartitionFilter>()->includes("b"));
    EXPECT_EQ(mixed.as<OrFilter>()->operands().size(), 2u);

    FilterPtr none = OrFilter::apply({});
    // With no operand to prevent it, the empty OR counts as enumerable; it includes nothing and
    // lists nothing.
    ASSERT_NE(none.as<EnumerableOrFilter>(), nullptr);
    EXPECT_FALSE(none.as<PartitionFilter>()->includes("a"));
    EXPECT_EQ(none.as<EnumerableOrFilter>()->partitions().size(), 0u);

    // Nested OR filters stay operands; an enumerable one counts as enumerable.
    FilterPtr nested = OrFilter::apply({enumerable.sharedAs<PartitionFilter>(), list});
    ASSERT_NE(nested.as<EnumerableOrFilter>(), nullptr);
    // Flattening the inner OR would give three operands here instead of two.
    EXPECT_EQ(nested.as<OrFilter>()->operands().size(), 2u);
    FilterPtr nestedMixed = OrFilter::apply({mixed.sharedAs<PartitionFilter>(), list});
    EXPECT_NE(nestedMixed.as<NonEnumerableOrFilter>(), nullptr);
}

TEST(FilterTest, SupportsSplitsIndexLayersFromTheOthers) {
    // Holds both OR variants: the empty one is enumerable, the one around a glob is not.
    const std::vector<FilterPtr> partitionFilters = {
        ListFilter::of({"a"}), RegexFilter::of("a"),
        GlobFilter::of("a"),   BoundingBoxFilter::of(0, 0, 1, 1),
        OrFilter::apply({}),   OrFilter::apply({std::make_shared<GlobFilter>("x")})};
    const FilterPtr query = QueryFilter::of("a=b");
    // The last layer is partitioned by tiles, and even the list and regex filters must support it:
    // the decision rests on the layer type and not on the partitioning.
    for (const auto& layer : {versioned("v"), volatileLayer("vo"), stream("s"), objectstore("o"), interactiveMap("m"),
                              versioned("t", testing::tiles({12}))}) {
        for (const auto& filter : partitionFilters) {
            EXPECT_TRUE(filter->supports(layer)) << filter->toString() << " " << layer.id;
        }
        EXPECT_FALSE(query->supports(layer)) << layer.id;
    }
    for (const auto& filter : partitionFilters) {
        EXPECT_FALSE(filter->supports(indexLayer("i"))) << filter->toString();
    }
    EXPECT_TRUE(query->supports(indexLayer("i")));
}

TEST(FilterTest, EqualityComparesKindAndFields) {
    // Order and repetition of the added ids do not affect equality, as the ids are held as a set.
    EXPECT_EQ(ListFilter::of({"a", "b"}), ListFilter::Builder().add("b").add("a").add("a").build());
    EXPECT_NE(ListFilter::of({"a"}), ListFilter::of({"A"}));
    EXPECT_EQ(RegexFilter::of("^a"), RegexFilter::of("^a"));
    EXPECT_NE(RegexFilter::of("a"), GlobFilter::of("a"));
    EXPECT_EQ(BoundingBoxFilter::of(1, 2, 3, 4), BoundingBoxFilter::of(1.0, 2.0, 3.0, 4.0, TilingScheme::OstrelTile));
    // Both zeros compare equal as doubles although their bits differ, so the hash must treat them
    // alike; hashing the raw bits would break the rule that equal filters have equal hashes.
    EXPECT_EQ(BoundingBoxFilter::of(0.0, 2, 3, 4), BoundingBoxFilter::of(-0.0, 2, 3, 4));
    EXPECT_EQ(BoundingBoxFilter::of(0.0, 2, 3, 4)->hash(), BoundingBoxFilter::of(-0.0, 2, 3, 4)->hash());
    EXPECT_NE(BoundingBoxFilter::of(1, 2, 3, 4), BoundingBoxFilter::of(1, 2, 3, 4, TilingScheme::Nds));
    // The order of levels is part of the value because it decides the order of enumeration.
    EXPECT_NE(BoundingBoxFilter::of(1, 2, 3, 4, TilingScheme::OstrelTile, {1, 2}),
              BoundingBoxFilter::of(1, 2, 3, 4, TilingScheme::OstrelTile, {2, 1}));
    auto list = ListFilter::Builder().add("a").build();
    auto regex = std::make_shared<const RegexFilter>("b");
    // The two lists are separate objects, so operands are compared by content and not by pointer.
    // Their order still counts, as the next check shows.
    EXPECT_EQ(OrFilter::apply({list, regex}), OrFilter::apply({ListFilter::Builder().add("a").build(), regex}));
    EXPECT_NE(OrFilter::apply({list, regex}), OrFilter::apply({regex, list}));
    // Built directly, since apply would turn a lone list into the enumerable variant both times.
    // The same operand in a different kind of OR is not equal.
    EXPECT_NE(FilterPtr(std::make_shared<const EnumerableOrFilter>(
                  std::vector<std::shared_ptr<const EnumerablePartitionFilter>>{list})),
              FilterPtr(std::make_shared<const NonEnumerableOrFilter>(
                  std::vector<std::shared_ptr<const PartitionFilter>>{list})));
    EXPECT_EQ(ListFilter::of({"a", "b"})->hash(), ListFilter::of({"b", "a"})->hash());
    EXPECT_EQ(FilterPtr(), FilterPtr());
    // Comparing an empty pointer with a real filter must give unequal without dereferencing the
    // empty side.
    EXPECT_NE(FilterPtr(), QueryFilter::of(""));
}

TEST(FilterTest, DisplayTextNamesKindAndFields) {
    EXPECT_EQ(RegexFilter::of("^a")->toString(), "RegexFilter(^a)");
    EXPECT_EQ(GlobFilter::of("a/**")->toString(), "GlobFilter(a/**)");
    EXPECT_EQ(QueryFilter::of("tile=INBOUNDINGBOX=(1,2,3,4)")->toString(), "QueryFilter(tile=INBOUNDINGBOX=(1,2,3,4))");
    // Ids appear in sorted order, not in the order given, which keeps the text stable for equal
    // filters.
    EXPECT_EQ(ListFilter::of({"p2", "p1"})->toString(), "ListFilter([p1, p2])");
    // Whole numbers keep one decimal, so 13 prints as 13.0. The corners appear in constructor
    // order, followed by the scheme's display name and the levels.
    EXPECT_EQ(BoundingBoxFilter::of(13, 52.5, 13.7, 52.7, TilingScheme::Nds, {12, 13})->toString(),
              "BoundingBoxFilter(13.0,52.5,13.7,52.7,Nds,[12, 13])");
    EXPECT_EQ(BoundingBoxFilter::of(13, 52.5, 13.7, 52.7)->toString(),
              "BoundingBoxFilter(13.0,52.5,13.7,52.7,OstrelTile,[])");
    EXPECT_EQ(
        OrFilter::apply({std::make_shared<const RegexFilter>("x"), ListFilter::Builder().add("y").build()})->toString(),
        "NonEnumerableOrFilter([RegexFilter(x), ListFilter([y])])");
    EXPECT_EQ(OrFilter::apply({})->toString(), "EnumerableOrFilter([])");
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy
