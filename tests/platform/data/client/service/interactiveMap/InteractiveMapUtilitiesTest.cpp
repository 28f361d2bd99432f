// The pure parts of the interactive map client: query building, criteria splitting, id chunking, merging, the
// feature limit and the geometry cut (real GEOS).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapGeometryUtilities.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapUtilities.h"

namespace ostrel::platform::data::client::service::interactiveMap {
namespace {

namespace U = InteractiveMapUtilities;
namespace G = InteractiveMapGeometryUtilities;
using geojson::Feature;
using geojson::SearchOperator;

std::string uriOf(const RestEndpoint& e) {
    return e.asHttpRequest("http://h").uri.substr(8);
}

// An endpoint without parameters has no "?" and gives an empty string.
std::string queryOf(const RestEndpoint& e) {
    auto uri = uriOf(e);
    auto q = uri.find('?');
    return q == std::string::npos ? "" : uri.substr(q + 1);
}

// Splits the encoded query into its pairs without decoding them, so the tests compare the escapes
// as well. Order and repeated pairs are kept, and an empty query gives an empty list, not a list
// with one empty pair.
std::vector<std::string> params(const RestEndpoint& e) {
    std::vector<std::string> out;
    std::string q = queryOf(e);
    std::size_t start = 0;
    while (!q.empty() && start <= q.size()) {
        auto end = q.find('&', start);
        out.push_back(q.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool has(const std::vector<std::string>& ps, const std::string& p) {
    return std::find(ps.begin(), ps.end(), p) != ps.end();
}

// The number goes into both the geometry and the property n, so two features with the same id but
// different x are unequal. The merge tests need this to tell equal features from merely equal ids.
Feature feature(const std::string& id, double x) {
    return Feature(id, std::nullopt, geojson::Geometry(geojson::Point{{x, 1.0}}), boost::json::object{{"n", x}},
                   std::nullopt);
}

// Sets a token and a box on purpose: the merge test checks that neither survives into the merged
// collection.
FeatureCollection collection(std::vector<Feature> features) {
    FeatureCollection c;
    c.features = std::move(features);
    c.nextPageToken = "tok";
    c.bbox = std::vector<double>{0, 0, 1, 1};
    return c;
}

// Encoded by the pipeline's query encoding (UriUtils::queryEncode).
TEST(InteractiveMapQueryTest, SearchConditionsFollowTheSplitTable) {
    struct Case {
        SearchOperator op;
        std::string sent;
    };
    // With >= and <= the key ends in the angle bracket and the "=" of the pair completes the
    // operator. The strict forms and the containment operator have no "=" at all, so the value is
    // glued to the key.
    const std::vector<Case> cases = {
        {SearchOperator::EQUAL, "p.color=red"},
        {SearchOperator::NOT_EQUAL, "p.color%21=red"},
        {SearchOperator::GREATER_THAN_EQUAL, "p.color%3E=red"},
        {SearchOperator::LESS_THAN_EQUAL, "p.color%3C=red"},
        {SearchOperator::GREATER_THAN, "p.color%3Ered"},
        {SearchOperator::LESS_THAN, "p.color%3Cred"},
        {SearchOperator::CONTAINS, "p.color%40%3Ered"},
    };
    for (const auto& c : cases) {
        GetFeatureCollectionBySearchParam search("L", {{"p.color", c.op, "red"}});
        auto ps = params(search);
        EXPECT_TRUE(has(ps, c.sent)) << c.sent << " in " << queryOf(search);
        auto q = InteractiveMapApi::getSearchParams({{"p.color", c.op, "red"}});
        ASSERT_EQ(q.size(), 1u);
    }
    // The same rule before encoding: a strict comparison yields the key "p.size>3" with the marker
    // for a key without value.
    auto bare = InteractiveMapApi::getSearchParams({{"p.size", SearchOperator::GREATER_THAN, "3"}});
    EXPECT_EQ(bare[0].first, "p.size>3");
    EXPECT_EQ(bare[0].second, std::vector<std::string>{RestEndpoint::EmptyQueryValue()});
    // For >= the value stays separate, and the key carries only the ">" part of the operator.
    auto ge = InteractiveMapApi::getSearchParams({{"p.size", SearchOperator::GREATER_THAN_EQUAL, "3"}});
    EXPECT_EQ(ge[0].first, "p.size>");
    EXPECT_EQ(ge[0].second, std::vector<std::string>{"3"});
}

TEST(InteractiveMapQueryTest, ConditionsOnOneKeyAreAllSent) {
    GetFeatureCollectionBySearchParam search(
        "L", {{"p.name", SearchOperator::EQUAL, "a"}, {"p.name", SearchOperator::EQUAL, "b"}});
    auto q = InteractiveMapApi::getSearchParams(
        {{"p.name", SearchOperator::EQUAL, "a"}, {"p.name", SearchOperator::EQUAL, "b"}});
    // Conditions on one key are gathered under a single entry with both values in the order given.
    // Two entries, or a map that overwrites, would fail here; on the wire the key is then repeated
    // for each value.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].second, (std::vector<std::string>{"a", "b"}));
    auto ps = params(search);
    EXPECT_TRUE(has(ps, "p.name=a"));
    EXPECT_TRUE(has(ps, "p.name=b"));
}

TEST(InteractiveMapQueryTest, ClusteringKeysAndLimits) {
    EXPECT_TRUE(InteractiveMapApi::getClusteringParameters({}).empty());
    // Options left unset add no key of their own, so choosing the clustering type alone gives a
    // single parameter.
    ClusteringOptions only;
    only.clustering = ClusteringType::QUADBIN;
    EXPECT_EQ(InteractiveMapApi::getClusteringParameters(only), (QueryMap{{"clustering", {"quadbin"}}}));
    ClusteringOptions all{ClusteringType::HEXBIN, 3, true, CountMode::MIXED, 7, "p", false, true,
                          SamplingRatio::LOWMED};
    GetFeatureCollectionByBbox bbox("L", {0.0001, 52.0, 13.5, 52.5}, {}, {"a b&c", "x,y"}, std::nullopt, all);
    auto ps = params(bbox);
    for (const char* p :
         {"west=1.0E-4", "south=52.0", "east=13.5", "north=52.5", "limit=30000", "selection=a%20b%26c",
          "selection=x%2Cy", "clustering=hexbin", "clustering.relativeResolution=3", "clustering.noBuffer=true",
          "clustering.countmode=mixed", "clustering.absoluteResolution=7", "clustering.property=p",
          "clustering.pointmode=false", "clustering.singlecoord=true", "clustering.sampling=lowmed"}) {
        EXPECT_TRUE(has(ps, p)) << p << " in " << queryOf(bbox);
    }
    EXPECT_EQ(uriOf(bbox).rfind("/layers/L/bbox?", 0), 0u);
    // The iterate endpoint sends the limit as given, here 250000, although the FeatureCounter in
    // the merge tests caps the same number at 100000. An empty token still produces its key.
    GetFeatureCollectionByIterate page("L", "", {}, 250000);
    EXPECT_TRUE(has(params(page), "limit=250000"));
    EXPECT_TRUE(has(params(page), "pageToken="));
    // Ids are neither sorted nor made unique when the query is built.
    GetFeatureCollectionByIds ids("L", {"b", "a", "b"});
    EXPECT_EQ(queryOf(ids), "id=b&id=a&id=b");
    EXPECT_EQ(bbox.headers().size(), 1u);
}

TEST(InteractiveMapSplitTest, BoxesSplitAtTheCentreOrTheAntimeridian) {
    using B = BoundingBox;
    // The pieces run south-west, north-west, south-east, north-east. Merging keeps this order, so
    // a change here also changes the order of merged results.
    EXPECT_EQ(U::splitBBox({0, 0, 2, 2}), (std::vector<B>{{0, 0, 1, 1}, {0, 1, 1, 2}, {1, 0, 2, 1}, {1, 1, 2, 2}}));
    // The centre of 170 and -170 would be 0, on the wrong side of the globe; the cut goes to 180
    // and -180 instead, with latitude still halved.
    EXPECT_EQ(U::splitBBox({170, -10, -170, 10}),
              (std::vector<B>{{170, -10, 180, 0}, {170, 0, 180, 10}, {-180, -10, -170, 0}, {-180, 0, -170, 10}}));
    // A box without width still gives four pieces, of which the last two repeat the first two. The
    // split itself does not remove such repeats.
    EXPECT_EQ(U::splitBBox({5, 0, 5, 2}), (std::vector<B>{{5, 0, 5, 1}, {5, 1, 5, 2}, {5, 0, 5, 1}, {5, 1, 5, 2}}));
    struct Case {
        B box;
        bool splittable;
    };
    // One side longer than 0.01 is enough, and exactly 0.01 is not. The last box crosses the
    // antimeridian: plain east minus west would give -340, yet it counts as splittable.
    for (const auto& c : std::vector<Case>{{{0, 0, 0.01, 0.01}, false},
                                           {{0, 0, 0.0100001, 0.01}, true},
                                           {{0, 0, 0.01, 0.0100001}, true},
                                           {{170, 0, -170, 0.001}, true}}) {
        EXPECT_EQ(U::canBeSplit(c.box), c.splittable) << c.box.toString();
    }
}

TEST(InteractiveMapSplitTest, SequencesAndTiles) {
    using V = std::vector<std::string>;
    // With an odd count the first half takes the extra element. Two elements give two single ones,
    // which is how a refused pair of ids ends up read one by one.
    EXPECT_EQ(U::splitSequence(V{"a", "b", "c"}), (std::vector<V>{{"a", "b"}, {"c"}}));
    EXPECT_EQ(U::splitSequence(V{"a", "b"}), (std::vector<V>{{"a"}, {"b"}}));
    // A quadkey of 19 digits can still be divided, while one of 20 is at the end.
    EXPECT_TRUE(U::canTileBeSplit({std::string(19, '1'), TileType::QUADKEY}));
    EXPECT_FALSE(U::canTileBeSplit({std::string(20, '1'), TileType::QUADKEY}));
    // Tile ids that do not fit their type answer false instead of throwing, so the caller can ask
    // before it tries to split.
    for (const auto& bad : std::vector<Tile>{
             {"9x", TileType::QUADKEY}, {"1_2", TileType::WEB}, {"abc", TileType::OSTREL}, {"0", TileType::OSTREL}}) {
        EXPECT_FALSE(U::canTileBeSplit(bad)) << bad.tileId;
    }
    EXPECT_EQ(U::splitTile({"1", TileType::QUADKEY}).size(), 4u);
    // Going one level down doubles column and row and adds 0 or 1 to each, so tile 0,0 on level 1
    // has 2_1_1 among its children.
    auto web = U::splitTile({"1_0_0", TileType::WEB});
    EXPECT_TRUE(std::find(web.begin(), web.end(), Tile{"2_1_1", TileType::WEB}) != web.end());
}

TEST(InteractiveMapSplitTest, IdChunksStayUnderTheUriLimitMeasuredEncoded) {
    // Ids of 100 characters that triple when encoded: measured raw, chunks would overflow the URI limit.
    std::vector<std::string> ids;
    // 96 slashes, a "#" and three digits from 000 to 149 make 100 characters. Slash and "#" take
    // three characters each when encoded, so an id grows to 97 * 3 + 3 = 294.
    for (int i = 0; i < 150; ++i) ids.push_back(std::string(96, '/') + "#" + std::to_string(1000 + i).substr(1));
    auto reads = U::splitByLength("layer", ids, {"p"});
    ASSERT_GT(reads.size(), 1u);
    std::vector<std::string> joined;
    for (const auto& r : reads) {
        // uriOf leaves out the host, so the longest host name the limit allows for is added back
        // before comparing.
        EXPECT_LT(static_cast<int>(uriOf(r).size()) + U::MAX_DOMAIN_NAME_LENGTH, U::MAX_URI_LENGTH);
        joined.insert(joined.end(), r.ids().begin(), r.ids().end());
    }
    // Joining the chunks gives the ids back in their original order, with none lost or repeated at
    // a border.
    EXPECT_EQ(joined, ids);
    EXPECT_TRUE(U::splitByLength("layer", {}, {}).empty());
    EXPECT_EQ(U::splitByLength("layer", {"a", "b", "c"}, {}).size(), 1u);
    // One id beyond the budget gets a read of its own.
    auto alone = U::splitByLength("layer", {"a", std::string(4000, 'x'), "b"}, {});
    ASSERT_EQ(alone.size(), 3u);
    EXPECT_EQ(alone[1].ids().size(), 1u);
}

TEST(InteractiveMapMergeTest, OrderDuplicatesAndLimit) {
    // b and b2 share the id B but differ in content.
    auto a = feature("A", 1), b = feature("B", 2), c = feature("C", 3), b2 = feature("B", 9);
    auto merged = U::mergeFeatureCollection({collection({a, b}), collection({b, c, b2})});
    // The second b is equal to the first in full and is dropped, while b2 stays although its id is
    // already there. Duplicates are judged by the whole feature, not by the id.
    EXPECT_EQ(*merged.features, (std::vector<Feature>{a, b, c, b2}));
    EXPECT_FALSE(merged.nextPageToken || merged.bbox || merged.inserted || merged.updated || merged.deleted);
    EXPECT_EQ(merged.type, "FeatureCollection");
    auto counter = FeatureCounter::apply(2);
    // The two features of the first collection already fill the limit of 2, so c from the second
    // is left out.
    EXPECT_EQ(*U::mergeFeatureCollectionWithLimit({collection({a, b}), collection({b, c})}, counter).features,
              (std::vector<Feature>{a, b}));
    EXPECT_TRUE(U::mergeFeatureCollection({}).features->empty());
}

TEST(InteractiveMapMergeTest, FeatureCounterClampsAndCountsDistinctIds) {
    struct Case {
        std::optional<std::int32_t> given;
        std::int32_t limit;
    };
    // No value means 30000, values above 100000 are cut to that, and zero or negative values
    // become 1. A counter therefore always has room for at least one feature.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, 30000}, {100000, 100000}, {100001, 100000}, {250000, 100000}, {1, 1}, {0, 1}, {-5, 1}}) {
        EXPECT_EQ(FeatureCounter::apply(c.given)->featureLimit(), c.limit);
    }
    auto counter = FeatureCounter::apply(2);
    Feature noId(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // A and the two features without an id bring the count to 2, not 3, so missing ids do not each
    // count as new.
    counter->addFeatures(collection({feature("A", 1), noId, noId}));
    EXPECT_EQ(counter->count(), 2u);
    EXPECT_TRUE(counter->limitReached());
    auto again = FeatureCounter::apply(5);
    // The same id in two separate answers counts once. Overlapping parts of a split therefore do
    // not use up the limit with repeated features.
    again->addFeatures(collection({feature("A", 1)}));
    again->addFeatures(collection({feature("A", 1)}));
    EXPECT_EQ(again->count(), 1u);
}

// The first corner is repeated at the end because a polygon ring has to be closed.
geojson::Geometry square(double x0, double y0, double x1, double y1) {
    return geojson::Geometry(geojson::Polygon{{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}}});
}

TEST(InteractiveMapGeometryTest, SquareSplitsIntoItsQuadrants) {
    auto pieces = G::splitGeometry(square(0, 0, 2, 2));
    ASSERT_EQ(pieces.size(), 4u);
    // The same order as the pieces of a split box, so merged results are ordered alike for boxes
    // and geometries.
    const std::vector<BoundingBox> expected = {{0, 0, 1, 1}, {0, 1, 1, 2}, {1, 0, 2, 1}, {1, 1, 2, 2}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_TRUE(std::holds_alternative<geojson::Polygon>(pieces[i].kind())) << pieces[i].toJson();
        // Comparing envelopes avoids depending on the corner at which the cut starts a ring or on
        // its direction.
        EXPECT_EQ(GeometryConverter::convertToPlanar(pieces[i]).envelope(), expected[i]);
    }
}

TEST(InteractiveMapGeometryTest, WhatCannotBeSplit) {
    // The line spans 200 degrees of longitude, more than half the globe, and is refused although
    // it is far above the minimum size.
    geojson::Geometry wide(geojson::LineString{{{-100, 0}, {100, 1}}});
    EXPECT_FALSE(G::canSplitNonCompositeGeometry(wide));
    EXPECT_FALSE(G::canSplitNonCompositeGeometry(square(0, 0, 0.01, 0.01)));
    // As with boxes, one side above 0.01 is enough: the width of 0.02 makes up for the height of
    // 0.005.
    EXPECT_TRUE(G::canSplitNonCompositeGeometry(square(0, 0, 0.02, 0.005)));
    for (const auto& g : {wide, geojson::Geometry(geojson::Point{{1, 2}}), square(0, 0, 0.01, 0.01)}) {
        try {
            G::splitGeometry(g);
            // Reached only if the split returns normally. Without it a geometry that is wrongly
            // split would pass the loop unnoticed.
            ADD_FAILURE() << "split " << g.toJson();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot split geometry: " + g.toJson());
        }
    }
}

TEST(InteractiveMapGeometryTest, PiecesCarryAtMostEightDecimalsAndCoveredPiecesGo) {
    auto pieces = G::splitGeometry(square(0.123456789012, 0, 1.987654321098, 1));
    ASSERT_EQ(pieces.size(), 4u);
    for (const auto& p : pieces) {
        for (const auto& ring : std::get<geojson::Polygon>(p.kind()).coordinates) {
            for (const auto& pos : ring) {
                // A double cannot hold most decimals exactly, so the scaled value is compared with
                // its nearest whole number within a small tolerance instead of for equality.
                for (double v : pos) EXPECT_NEAR(v * 1e8, std::round(v * 1e8), 1e-3) << p.toJson();
            }
        }
    }
    auto big = GeometryConverter::toPlanarGeometry({0, 0, 2, 2});
    auto small = GeometryConverter::toPlanarGeometry({0, 0, 1, 1});
    // The small square lies within the big one and goes. The two big squares cover each other, yet
    // both stay, so equal objects are not treated as redundant; removing each in favour of the
    // other would lose the area altogether.
    auto kept = G::removeRedundantObjects({small, big, big});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].equalsExact(big) && kept[1].equalsExact(big));
    // A ring of two positions encloses no area and is not closed, and the conversion reports that
    // as an invalid argument.
    EXPECT_THROW(GeometryConverter::convertToPlanar(geojson::Geometry(geojson::Polygon{{{{0, 0}, {1, 1}}}})),
                 std::invalid_argument);
    // An empty position never reaches the GEOS reader (which would read past it).
    EXPECT_THROW(GeometryConverter::convertToPlanar(geojson::Geometry(geojson::MultiPolygon{{{{{0, 0}, {1, 2}, {}}}}})),
                 std::invalid_argument);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::interactiveMap
