/*
 * Checks the tile arithmetic of two quad schemes, from the text of doubles and the range checks up
 * to the enumeration of the tiles under a bounding box. A long key is a leading 1 bit followed by
 * two bits per level, with row bits at odd and column bits at even positions; many expected
 * numbers follow from that. Fixed tables pin single values and exact messages, while two
 * randomised tests compare the enumeration with a brute-force search over a whole level. The small
 * helpers turn exceptions into text and iterators into key lists, so most tests are plain
 * comparisons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "qev/util/BoundingBox.h"
#include "base/json/JsonWriter.h"
#include "qev/util/GeoCoordinate.h"
#include "qev/util/MapQuadFactories.h"
#include "qev/util/MapQuadValidationHelper.h"
#include "qev/util/MercatorQuad.h"
#include "qev/util/MortonCodeConverter.h"
#include "qev/util/OstrelKeyConverter.h"
#include "qev/util/OstrelQuad.h"

using namespace ostrel::qev::util;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The message of the std::invalid_argument that `action` raises ("" when it raises none).
std::string failure(const std::function<void()>& action) {
    try {
        // An exception of another type is not caught here; it leaves the helper and fails the
        // running test.
        action();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

// Keeps the iterator's order and any duplicates, because some tests compare the sequence and
// others look for repeated tiles.
std::vector<std::int64_t> keysOf(const MapQuadIterable& iterable) {
    std::vector<std::int64_t> keys;
    auto it = iterable.iterator();
    while (it->hasNext()) {
        keys.push_back(it->next()->getLongKey());
    }
    return keys;
}

// Collects each key in memory, so it suits shallow levels or small boxes. An invalid box or level
// surfaces here as an exception, since the iterator is requested at once.
std::vector<std::int64_t> ostrelTiles(const BoundingBox& box, int level) {
    return keysOf(*OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad(box, level));
}

TEST(DoubleTextTest, WritesDoublesAsThePlatformDoes) {
    // Plain notation holds from 0.001 up to just below 1e7, and scientific notation applies
    // outside that range: 9999999 gives 9999999.0 but 1e7 gives 1.0E7. At least one digit follows
    // the point, and negative zero keeps its sign.
    const std::pair<double, std::string> cases[] = {
        {13, "13.0"},
        {52.5, "52.5"},
        {-180, "-180.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {0.001, "0.001"},
        {0.0001, "1.0E-4"},
        {1.5e-9, "1.5E-9"},
        {9999999, "9999999.0"},
        {1e7, "1.0E7"},
        {12345678.9, "1.23456789E7"},
        {1e21, "1.0E21"},
        {179.999999999, "179.999999999"},
        {-0.00012, "-1.2E-4"},
        {123456.789, "123456.789"},
        {NaN, "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(base::json::doubleText(value), text);
    }
}

TEST(GeoCoordinateTest, ChecksLatitudeThenLongitude) {
    // Both limits are inclusive. The pair (-91, 500) is wrong twice and must report the latitude.
    // NaN must be refused too, although it compares false with both limits, so a check that merely
    // looks for values beyond them would let it through.
    const std::tuple<double, double, std::string> cases[] = {
        {90, 180, ""},
        {-90, -180, ""},
        {90.5, 0, "Illegal latitude value: 90.5"},
        {-91, 500, "Illegal latitude value: -91.0"},
        {NaN, 0, "Illegal latitude value: NaN"},
        {0, 180.0001, "Illegal longitude value: 180.0001"},
        {0, NaN, "Illegal longitude value: NaN"},
        {0, -1e9, "Illegal longitude value: -1.0E9"},
    };
    for (const auto& [lat, lon, message] : cases) {
        // The init captures copy the values because C++17 does not allow a lambda to capture
        // structured bindings by name.
        EXPECT_EQ(failure([lat = lat, lon = lon] { GeoCoordinate::isPointValid(lat, lon); }), message);
    }
    EXPECT_EQ(failure([] { GeoCoordinate(100, 0); }), "Illegal latitude value: 100.0");
}

TEST(MapQuadValidationHelperTest, BoundsMessage) {
    // The arguments are the name, the lowest and highest allowed value, then the value under test;
    // both ends are allowed.
    EXPECT_EQ(failure([] { MapQuadValidationHelper::validateNumber("X", 0, 3, 4); }),
              "X is out of bounds. Must be [0..3], but given [4].");
    EXPECT_EQ(failure([] { MapQuadValidationHelper::validateNumber("X", 0, 3, -1); }),
              "X is out of bounds. Must be [0..3], but given [-1].");
    EXPECT_EQ(failure([] { MapQuadValidationHelper::validateNumber("X", 0, 3, 3); }), "");
}

TEST(OstrelQuadTest, ValidatesLongKeys) {
    // In binary 4 is 1 00 and 5 is 1 01: a marker, then one row and column pair. Key 2 is 10,
    // whose marker sits on an odd position, so its format is wrong. Key 7 is 1 11, well formed but
    // in row 1, and level 1 has a single row. The last key has its marker at bit 62 and each even
    // bit below set: the last column of row 0 at level 31.
    const std::pair<std::int64_t, std::string> cases[] = {
        {1, ""},
        {4, ""},
        {5, ""},
        {92, ""},
        {0, "OstrelQuad longKey has incorrect format: [0]"},
        {-5, "OstrelQuad longKey has incorrect format: [-5]"},
        {2, "OstrelQuad longKey has incorrect format: [2]"},
        {std::numeric_limits<std::int64_t>::min(), "OstrelQuad longKey has incorrect format: [-9223372036854775808]"},
        {7, "Y is out of bounds. Must be [0..0], but given [1]."},
        {std::numeric_limits<std::int64_t>::max(),
         "Y is out of bounds. Must be [0..1073741823], but given [2147483647]."},
        {(std::int64_t{1} << 62) | 0x1555555555555555, ""},
    };
    for (const auto& [key, message] : cases) {
        EXPECT_EQ(failure([key = key] { OstrelQuad{key}; }), message) << key;
    }
}

TEST(OstrelQuadTest, KeysOfPointsAndTheirBoxes) {
    struct Case {
        double lat, lon;
        int level;
        std::int64_t key;
        BoundingBox box;
    };
    // A tile spans 360 / 2^level degrees both ways, counted from -180 and -90. For (10, 100) at
    // level 3 that is 45 degrees: column 280 / 45 = 6, row 100 / 45 = 2, key 92. Longitude 180
    // wraps to column 0, while latitude 90 stays in the top row. Boxes list north, south, east,
    // west.
    const Case cases[] = {
        {0, 0, 0, 1, {90, -90, 180, -180}},    {-90, -180, 0, 1, {90, -90, 180, -180}},
        {90, 180, 0, 1, {90, -90, 180, -180}}, {0, 0, 1, 5, {90, -90, 180, 0}},
        {0, -0.5, 1, 4, {90, -90, 0, -180}},   {0, -180, 1, 4, {90, -90, 0, -180}},
        {0, 180, 1, 4, {90, -90, 0, -180}},    {90, 179.9, 2, 23, {90, 0, 180, 90}},
        {0, 0, 2, 22, {90, 0, 90, 0}},         {-0.1, -0.1, 2, 17, {0, -90, 0, -90}},
        {10, 100, 3, 92, {45, 0, 135, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(OstrelQuad::getLongKey(c.lat, c.lon, c.level), c.key);
        OstrelQuad quad(c.key);
        EXPECT_EQ(quad.getLevel(), c.level);
        EXPECT_EQ(quad.getBoundingBox(), c.box);
        // Rebuilding the quad from its column, row and level must lead back to the same key.
        EXPECT_EQ(OstrelQuad(quad.getX(), quad.getY(), c.level), quad);
    }
    // The deepest level: columns of 360 / 2^31 degrees.
    std::int64_t deepest = OstrelQuad::getLongKey(89.9999999, 179.9999999, 31);
    // Longitude spans twice the degrees of latitude, so a level has 2^level columns but half as
    // many rows: at level 31 the last column is 2^31 - 1 and the last row 2^30 - 1.
    EXPECT_EQ(OstrelQuad(deepest).getX(), (std::int64_t{1} << 31) - 1);
    EXPECT_EQ(OstrelQuad(deepest).getY(), (std::int64_t{1} << 30) - 1);

    // The allowed row range is half the column range, so at level 1 row 1 is already refused.
    // Column 0 and row 0 are fine at any valid level, so the cases with level 32, -1 and 64 can
    // fail on the level alone.
    const std::pair<std::function<void()>, std::string> refusals[] = {
        {[] { OstrelQuad::getLongKey(91, 0, 1); }, "Illegal latitude value: 91.0"},
        {[] { OstrelQuad::getLongKey(0, NaN, 1); }, "Illegal longitude value: NaN"},
        {[] { OstrelQuad::getLongKey(0, 0, 32); },
         "Quad zoom level is out of bounds. Must be [0..31], but given [32]."},
        {[] { OstrelQuad::getLongKey(0, 0, -1); },
         "Quad zoom level is out of bounds. Must be [0..31], but given [-1]."},
        {[] { OstrelQuad(2, 0, 1); }, "X is out of bounds. Must be [0..1], but given [2]."},
        {[] { OstrelQuad(0, 1, 1); }, "Y is out of bounds. Must be [0..0], but given [1]."},
        {[] { OstrelQuad(-1, 0, 3); }, "X is out of bounds. Must be [0..7], but given [-1]."},
        {[] { OstrelQuad(0, 0, 64); }, "Quad zoom level is out of bounds. Must be [0..31], but given [64]."},
    };
    for (const auto& [action, message] : refusals) {
        EXPECT_EQ(failure(action), message);
    }
}

TEST(OstrelQuadTest, Ancestors) {
    // Each step up drops the lowest two bits of the key: 92 >> 2 is 23, 23 >> 2 is 5 and 5 >> 2 is
    // 1. Asking for the quad's own level returns the quad itself.
    const std::tuple<std::int64_t, int, std::int64_t> cases[] = {
        {92, 3, 92}, {92, 2, 23}, {92, 1, 5}, {92, 0, 1}, {1, 0, 1}, {4, 0, 1},
    };
    for (const auto& [key, level, ancestor] : cases) {
        EXPECT_EQ(OstrelQuad(key).getAncestor(level).getLongKey(), ancestor);
    }
    EXPECT_EQ(failure([] { OstrelQuad(92).getAncestor(4); }),
              "The ancestor level [4] can't be more detailed than the quad level [3]");
    EXPECT_EQ(failure([] { OstrelQuad(92).getAncestor(-1); }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [-1].");
    // Level 40 is both outside the zoom range and deeper than the quad's level 3; the range
    // message must win. Level 4 above is a valid zoom and so gets the other message.
    EXPECT_EQ(failure([] { OstrelQuad(92).getAncestor(40); }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [40].");
}

TEST(OstrelQuadTest, Descendants) {
    // One level down, key k becomes 4k to 4k + 3, so 5 gives 20 to 23. The root is the exception:
    // 6 and 7 would lie in row 1, which level 1 does not have, so it has two children instead of
    // four.
    const std::tuple<std::int64_t, int, std::set<std::int64_t>> cases[] = {
        {1, 0, {1}}, {1, 1, {4, 5}},           {1, 2, {16, 17, 18, 19, 20, 21, 22, 23}},
        {4, 1, {4}}, {5, 2, {20, 21, 22, 23}}, {23, 3, {92, 93, 94, 95}},
    };
    for (const auto& [key, level, expected] : cases) {
        OstrelQuad quad(key);
        std::set<std::int64_t> keys;
        for (const auto& d : quad.getDescendants(level)) {
            keys.insert(d.getLongKey());
            // Each descendant must lead back to the starting quad and lie inside its box; shared
            // edges are allowed.
            EXPECT_EQ(d.getAncestor(quad.getLevel()), quad);
            BoundingBox inner = d.getBoundingBox(), outer = quad.getBoundingBox();
            EXPECT_TRUE(inner.north() <= outer.north() && inner.south() >= outer.south() &&
                        inner.east() <= outer.east() && inner.west() >= outer.west());
        }
        EXPECT_EQ(keys, expected) << key;
    }
    // Five levels below a quad other than the root there are 4^5 = 1024 tiles. From the root,
    // level 4 is the full grid of 16 columns and 8 rows.
    EXPECT_EQ(OstrelQuad(5).getDescendants(6).size(), 1024u);
    EXPECT_EQ(OstrelQuad(1).getDescendants(4).size(), 16u * 8u);
    EXPECT_EQ(OstrelQuad(5).getChildrenLongKeys(), (std::vector<std::int64_t>{20, 21, 22, 23}));
    EXPECT_EQ(failure([] { OstrelQuad(5).getDescendants(0); }),
              "Descendants level [0] can't be less than quad level [1]");
    EXPECT_EQ(failure([] { OstrelQuad(5).getDescendants(32); }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [32].");
    // Level 31 is the deepest, so asking for children there fails on level 32 instead of producing
    // keys that no longer fit the layout.
    std::int64_t deepest = OstrelQuad::getLongKey(0, 0, 31);
    EXPECT_EQ(failure([&] { OstrelQuad(deepest).getChildren(); }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [32].");
}

TEST(MortonCodeTest, ConvertersAndQuadKeys) {
    // The second argument sets the number of digits: 0111 splits into 01 and 11, giving "13".
    // Leading zeros are kept, so 0 at level 3 is "000", and level 0 gives an empty text.
    EXPECT_EQ(MortonCodeConverter::convertLongKeyToQuadKey(0b0111, 2), "13");
    EXPECT_EQ(MortonCodeConverter::convertLongKeyToQuadKey(0, 3), "000");
    EXPECT_EQ(MortonCodeConverter::convertLongKeyToQuadKey(0, 0), "");
    EXPECT_EQ(MortonCodeConverter::extractEvenBits(0b0111), 3);
    EXPECT_EQ(MortonCodeConverter::extractOddBits(0b0111), 1);
    // Column 6 (110) goes to the even bits and row 2 (010) to the odd ones, giving 011100 = 28.
    // With the level 3 marker of 64 in front this is key 92, as toLongKey returns below.
    EXPECT_EQ(MortonCodeConverter::interleave(6, 2), 0b011100u);
    EXPECT_EQ(OstrelKeyConverter::getQuadY(23), 1);
    EXPECT_EQ(OstrelKeyConverter::getQuadX(23), 3);
    EXPECT_EQ(OstrelKeyConverter::getLevel(92), 3);
    // Zero has no marker bit, so it has no level; -1 says so without an exception.
    EXPECT_EQ(OstrelKeyConverter::getLevel(0), -1);
    EXPECT_EQ(OstrelKeyConverter::toLongKey(6, 2, 3), 92);
    EXPECT_EQ(failure([] { OstrelKeyConverter::toLongKey(0, 0, 32); }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [32].");
}

TEST(BoundingBoxTest, TextAndChecks) {
    EXPECT_EQ(BoundingBox(52.5, 52, 13.5, 13).toString(), "{ north : 52.5, south : 52.0, east : 13.5, west : 13.0 }");
    EXPECT_EQ(BoundingBox(0.0001, 0, 1e7, -180).toString(),
              "{ north : 1.0E-4, south : 0.0, east : 1.0E7, west : -180.0 }");
    // The order of the checks is part of the contract: north, south, east, west, then north
    // against south. Several boxes break two rules to pin it, such as {5, 10, 0, -181}, which
    // reports the west edge. An east edge below the west edge is valid and means that the box
    // crosses the 180th meridian. NaN passes here and is refused later, when tiles are requested.
    const std::pair<BoundingBox, std::string> cases[] = {
        {{90, -90, 180, -180}, ""},
        {{10, -10, -170, 170}, ""},
        {{NaN, 0, 0, 0}, ""},
        {{91, -91, 0, 0},
         "North latitudes should conform to the MIN and MAX Limits. BoundingBox was { north : 91.0, south : -91.0, "
         "east : 0.0, west : 0.0 }"},
        {{0, -90.5, 181, 0},
         "South latitudes should conform to the MIN and MAX Limits. BoundingBox was { north : 0.0, south : -90.5, "
         "east : 181.0, west : 0.0 }"},
        {{0, 0, 181, -181},
         "East longitudes should conform to the MIN and MAX Limits. BoundingBox was { north : 0.0, south : 0.0, "
         "east : 181.0, west : -181.0 }"},
        {{5, 10, 0, -181},
         "West longitudes should conform to the MIN and MAX Limits. BoundingBox was { north : 5.0, south : 10.0, "
         "east : 0.0, west : -181.0 }"},
        {{5, 10, 0, 0},
         "Only North>=South is supported. BoundingBox ={ north : 5.0, south : 10.0, east : 0.0, west : 0.0 }"},
    };
    for (const auto& [box, message] : cases) {
        EXPECT_EQ(failure([&box = box] { box.isValid(); }), message);
    }
}

TEST(BoundingBoxTest, Intersects) {
    // Touching counts as intersecting: the second pair shares just the corner (10, 10). When east
    // is less than west the box wraps, so {10, 0, 5, 170} covers 170 to 180 and -180 to 5 and
    // meets the first box, while with an east edge of -5 it stops short.
    const std::tuple<BoundingBox, BoundingBox, bool> cases[] = {
        {{10, 0, 10, 0}, {5, 1, 5, 1}, true},
        {{10, 0, 10, 0}, {20, 10, 20, 10}, true},
        {{10, 0, 10, 0}, {20, 10.5, 20, 10}, false},
        {{10, 0, 10, 0}, {-1, -5, 10, 0}, false},
        {{10, 0, 10, 0}, {10, 0, 20, 10.5}, false},
        {{10, 0, 10, 0}, {10, 0, -5, -10}, false},
        {{10, 0, 10, 0}, {10, 0, 0, -10}, true},
        {{10, 0, 10, 0}, {10, 0, 5, 170}, true},
        {{10, 0, 10, 0}, {10, 0, -5, 170}, false},
        {{10, -10, -170, 170}, {5, -5, -175, -179}, true},
        {{10, -10, -170, 170}, {5, -5, 175, 171}, true},
        {{10, -10, -170, 170}, {5, -5, 0, -10}, false},
        {{10, -10, -170, 170}, {5, -5, -160, -170}, true},
        {{10, -10, 180, -180}, {5, -5, 1, 0}, true},
        {{10, -10, 1, 0}, {5, -5, 180, -180}, true},
        {{10, -10, 180, -180}, {50, 11, 1, 0}, false},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(a.intersects(b), expected) << a.toString() << " / " << b.toString();
    }
}

TEST(OstrelQuadIterableTest, TilesOfBoxes) {
    // Within a part the tiles come row by row from the south, west to east in each row, which is
    // not ascending key order: the whole band at level 2 lists 16, 17, 20, 21 before 18, 19, 22,
    // 23. At level 0 a box across the meridian has both parts in the same tile, which must still
    // come once.
    const std::tuple<BoundingBox, int, std::vector<std::int64_t>> cases[] = {
        {{10, -10, 10, -10}, 1, {4, 5}},
        {{10, -10, 0, -10}, 1, {4}},
        {{10, -10, -170, 170}, 1, {5, 4}},
        {{90, -90, 180, -180}, 1, {4, 5}},
        {{90, -90, 180, -180}, 0, {1}},
        {{10, -10, -170, 170}, 0, {1}},
        {{10, -10, -180, 170}, 0, {1}},
        {{10, -10, -170, 180}, 0, {1}},
        // Edges on tile borders do not bring in the tiles beyond them.
        {{90, 0, 90, 0}, 2, {22}},
        {{0, -90, 180, -180}, 2, {16, 17, 20, 21}},
        {{0, 0, 0, 0}, 2, {22}},
        // A point on the 180th meridian lies in column 0.
        {{90, 90, 180, 180}, 2, {18}},
        // Across the 180th meridian: two parts, the part east of the west edge first.
        {{10, -10, -100, 100}, 2, {21, 23, 16, 18}},
        // East edge back in the west edge's column: the whole band.
        {{10, -10, 5, 10}, 2, {16, 17, 20, 21, 18, 19, 22, 23}},
        // Vertical line on the 180th meridian.
        {{10, -10, -180, 180}, 2, {16, 18}},
        // A west edge on the 180th meridian starts at -180; an east edge on it ends at 180.
        {{10, -10, -100, 180}, 2, {16, 18}},
        {{10, -10, -180, 100}, 2, {21, 23}},
        {{7.5, 0, -180, 142.5}, 1, {5}},
    };
    for (const auto& [box, level, expected] : cases) {
        EXPECT_EQ(ostrelTiles(box, level), expected) << box.toString() << " level " << level;
    }
}

TEST(OstrelQuadIterableTest, MatchesTheTilesThatOverlapTheBox) {
    // Boxes with edges on a 7.5-degree grid, many on tile borders; a tile belongs to the box when they share area.
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed makes a failing round repeat exactly.
    // Unsigned arithmetic wraps by definition, and the upper bits are used because the lowest ones
    // repeat after short periods.
    auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 300; ++round) {
        int level = 1 + random(4);
        double a = -90 + 7.5 * random(25), b = -90 + 7.5 * random(25);
        double west = -180 + 7.5 * random(49), east = -180 + 7.5 * random(49);
        double north = std::max(a, b), south = std::min(a, b);
        // These boxes have no area, so the overlap rule below would find no tile although the
        // enumeration returns some for lines and points. From west 180 to east -180 is a single
        // meridian as well.
        if (north == south || west == east || (west == 180 && east == -180)) {
            continue;
        }
        BoundingBox box(north, south, east, west);
        std::set<std::int64_t> expected;
        for (const auto& tile : OstrelQuad(1).getDescendants(level)) {
            BoundingBox t = tile.getBoundingBox();
            bool latitudes = t.south() < north && t.north() > south;
            // For a wrapping box it is enough that the tile reaches past the west edge or starts
            // before the east edge. Strict comparisons are exact here, since the 7.5-degree grid
            // and tile widths down to 22.5 degrees have exact double values.
            bool longitudes = west < east ? (t.west() < east && t.east() > west) : (t.east() > west || t.west() < east);
            if (latitudes && longitudes) {
                expected.insert(tile.getLongKey());
            }
        }
        std::vector<std::int64_t> tiles = ostrelTiles(box, level);
        std::set<std::int64_t> unique(tiles.begin(), tiles.end());
        // The set would hide a tile delivered twice, for instance by both parts of a wrapping box,
        // so the sizes are compared as well.
        EXPECT_EQ(unique.size(), tiles.size()) << box.toString() << " level " << level;
        EXPECT_EQ(unique, expected) << box.toString() << " level " << level;
    }
}

TEST(OstrelQuadIterableTest, LazyFreshAndChecked) {
    auto iterable = OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad({10, -10, 10, -10}, 3);
    // Two passes over one iterable must agree: the position belongs to the iterator, not to the
    // iterable.
    EXPECT_EQ(keysOf(*iterable), keysOf(*iterable));
    auto it = iterable->iterator();
    EXPECT_TRUE(it->hasNext());
    it->next();
    // A full pass while the first iterator is part way through must neither disturb it nor be
    // shortened by it. The box spans columns 3 and 4 and rows 1 and 2 at level 3, hence four
    // tiles.
    auto all = keysOf(*iterable);
    EXPECT_EQ(all.size(), 4u);
    while (it->hasNext()) {
        it->next();
    }
    EXPECT_THROW(it->next(), std::out_of_range);

    // Building does no work: failures come with the first iterator.
    auto bad = OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad({5, 10, 0, 0}, 3);
    EXPECT_EQ(failure([&] { bad->iterator(); }),
              "Only North>=South is supported. BoundingBox ={ north : 5.0, south : 10.0, east : 0.0, west : 0.0 }");
    EXPECT_EQ(failure([] {
                  ostrelTiles({10, -10, 10, -10}, 32);
              }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [32].");
    EXPECT_EQ(failure([] {
                  ostrelTiles({10, -10, -10, 10}, -1);
              }),
              "Quad zoom level is out of bounds. Must be [0..31], but given [-1].");
    // NaN slips through the box check, so the message comes from the check on the coordinate.
    EXPECT_EQ(failure([] { ostrelTiles({NaN, -10, 10, -10}, 3); }), "Illegal latitude value: NaN");
    EXPECT_EQ(failure([] {
                  ostrelTiles({10, -10, -200, 10}, 3);
              }),
              "East longitudes should conform to the MIN and MAX Limits. BoundingBox was { north : 10.0, south : "
              "-10.0, east : -200.0, west : 10.0 }");

    // A huge enumeration costs only what is taken.
    auto world = OstrelQuadFactory::instance().iterableBoundingBoxToMapQuad({90, -90, 180, -180}, 31);
    auto deep = world->iterator();
    // Level 31 has 2^31 columns and 2^30 rows, 2^61 tiles in all, so an implementation that built
    // the list first could not finish. A few thousand steps must leave more to come.
    for (int i = 0; i < 3001 && deep->hasNext(); ++i) {
        deep->next();
    }
    EXPECT_TRUE(deep->hasNext());
}

TEST(MercatorQuadTest, KeysTextsAndBoxes) {
    struct Case {
        std::string quadKey, zxy;
        std::int64_t longKey;
    };
    // A quadkey holds the key's base 4 digits without the marker, so its length is the level.
    // "0123" is 00 01 10 11: column 0101 = 5, row 0011 = 3, and the marker for level 4 is 256.
    // This grid is square, so keys 6 and 7 are valid here.
    const Case cases[] = {
        {"", "0_0_0", 1},  {"0", "1_0_0", 4}, {"1", "1_1_0", 5},
        {"2", "1_0_1", 6}, {"3", "1_1_1", 7}, {"0123", "4_5_3", 256 | 0b00011011},
    };
    for (const auto& c : cases) {
        MercatorQuad byKey = MercatorQuad::fromQuadKey(c.quadKey);
        EXPECT_EQ(byKey.getLongKey(), c.longKey) << c.quadKey;
        EXPECT_EQ(MercatorQuad::fromZxy(c.zxy), byKey);
        EXPECT_EQ(byKey.getQuadKey(), c.quadKey);
        EXPECT_EQ(byKey.getZxy(), c.zxy);
        EXPECT_EQ(MercatorQuad(c.longKey), byKey);
    }
    EXPECT_EQ(MercatorQuad::getLongKey(52.52, 13.405, 10), MercatorQuad::fromZxy("10_550_335").getLongKey());
    // Rows count from the north, so the north pole falls in row 0 and the south pole in the last
    // row. Longitude 180 stays in the last column here, whereas OstrelQuad puts it in column 0.
    EXPECT_EQ(MercatorQuad::getLongKey(90, 180, 1), 5);
    EXPECT_EQ(MercatorQuad::getLongKey(-90, -180, 1), 6);
    BoundingBox box = MercatorQuad::fromQuadKey("0").getBoundingBox();
    // The latitudes come from an inverse projection and need a tolerance, while the longitudes are
    // plain fractions of 360 and compare exactly. About 85.05 degrees is where the square Mercator
    // map ends.
    EXPECT_NEAR(box.north(), 85.0511287798, 1e-9);
    EXPECT_NEAR(box.south(), 0, 1e-9);
    EXPECT_EQ(box.west(), -180);
    EXPECT_EQ(box.east(), 0);
    std::vector<std::string> children;
    for (const auto& child : MercatorQuad::fromQuadKey("1").getChildren()) {
        children.push_back(child.getQuadKey());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"10", "11", "12", "13"}));

    // Text of the wrong shape and numbers out of range have separate messages. "1_0_-1" is well
    // formed, so its -1 reaches the row check, while "1__0" and "1_a_0" fail as text. A quadkey
    // may have 31 digits, one per level.
    const std::pair<std::function<void()>, std::string> refusals[] = {
        {[] { MercatorQuad::fromQuadKey("4"); }, "Invalid quadkey: [4]: digits must be 0 to 3"},
        {[] { MercatorQuad::fromQuadKey("0a"); }, "Invalid quadkey: [0a]: digits must be 0 to 3"},
        {[] { MercatorQuad::fromQuadKey(std::string(32, '1')); },
         "Invalid quadkey: [" + std::string(32, '1') + "]: more than 31 digits"},
        {[] { MercatorQuad::fromZxy("1_2"); }, "Invalid z_x_y tile text: [1_2]"},
        {[] { MercatorQuad::fromZxy("1_2_3_4"); }, "Invalid z_x_y tile text: [1_2_3_4]"},
        {[] { MercatorQuad::fromZxy("1_a_0"); }, "Invalid z_x_y tile text: [1_a_0]"},
        {[] { MercatorQuad::fromZxy("1__0"); }, "Invalid z_x_y tile text: [1__0]"},
        {[] { MercatorQuad::fromZxy("1_2_0"); }, "X is out of bounds. Must be [0..1], but given [2]."},
        {[] { MercatorQuad::fromZxy("1_0_-1"); }, "Y is out of bounds. Must be [0..1], but given [-1]."},
        {[] { MercatorQuad::fromZxy("99_0_0"); }, "Quad zoom level is out of bounds. Must be [0..31], but given [99]."},
        {[] { MercatorQuad(2); }, "MercatorQuad longKey has incorrect format: [2]"},
        {[] { MercatorQuad(0); }, "MercatorQuad longKey has incorrect format: [0]"},
        {[] { MercatorQuad::getLongKey(0, 0, 32); },
         "Quad zoom level is out of bounds. Must be [0..31], but given [32]."},
    };
    for (const auto& [action, message] : refusals) {
        EXPECT_EQ(failure(action), message);
    }
}

TEST(MercatorQuadIterableTest, TilesOfBoxes) {
    auto tiles = [](const BoundingBox& box, int level) {
        std::vector<std::string> keys;
        auto it = MercatorQuadFactory::instance().iterableBoundingBoxToMapQuad(box, level)->iterator();
        while (it->hasNext()) {
            keys.push_back(MercatorQuad(it->next()->getLongKey()).getQuadKey());
        }
        return keys;
    };
    // Rows run from north to south here, the reverse of the OstrelQuad order. A box across the
    // meridian again starts with the part east of its west edge: "1", "3", then "0", "2". The
    // empty quadkey is the single tile of level 0, which must come once even for such a box.
    const std::tuple<BoundingBox, int, std::vector<std::string>> cases[] = {
        {{10, -10, 10, -10}, 1, {"0", "1", "2", "3"}},
        {{85, 0, 0, -180}, 1, {"0"}},
        {{90, -90, 180, -180}, 1, {"0", "1", "2", "3"}},
        {{10, -10, -170, 170}, 1, {"1", "3", "0", "2"}},
        {{10, 5, -170, 170}, 0, {""}},
        {{10, 5, 10, 5}, 2, {"12"}},
    };
    for (const auto& [box, level, expected] : cases) {
        EXPECT_EQ(tiles(box, level), expected) << box.toString();
    }
}

TEST(MercatorQuadIterableTest, MatchesTheTilesThatOverlapTheBox) {
    std::uint32_t seed = 777;
    auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 300; ++round) {
        int level = 1 + random(4);
        double a = -90 + 7.5 * random(25), b = -90 + 7.5 * random(25);
        double west = -180 + 7.5 * random(49), east = -180 + 7.5 * random(49);
        // The clamp to 82.5 keeps the box inside the latitudes that the map covers and on the
        // 7.5-degree grid. It can also turn a box over: with both values at 90, north becomes 82.5
        // and south stays 90, so the test below is <= and not ==.
        double north = std::min(std::max(a, b), 82.5), south = std::max(std::min(a, b), -82.5);
        if (north <= south || west == east || (west == 180 && east == -180)) {
            continue;
        }
        BoundingBox box(north, south, east, west);
        std::set<std::int64_t> expected;
        std::int64_t n = std::int64_t{1} << level;
        for (std::int64_t x = 0; x < n; ++x) {
            for (std::int64_t y = 0; y < n; ++y) {
                MercatorQuad tile(x, y, level);
                BoundingBox t = tile.getBoundingBox();
                // Tile latitudes carry rounding errors, so an edge that should sit on the equator
                // may be off by a tiny amount. The margin keeps mere touching from counting as
                // overlap.
                bool latitudes = t.south() < north - 1e-9 && t.north() > south + 1e-9;
                bool longitudes =
                    west < east ? (t.west() < east && t.east() > west) : (t.east() > west || t.west() < east);
                if (latitudes && longitudes) {
                    expected.insert(tile.getLongKey());
                }
            }
        }
        std::vector<std::int64_t> tiles =
            keysOf(*MercatorQuadFactory::instance().iterableBoundingBoxToMapQuad(box, level));
        std::set<std::int64_t> unique(tiles.begin(), tiles.end());
        EXPECT_EQ(unique.size(), tiles.size()) << box.toString() << " level " << level;
        EXPECT_EQ(unique, expected) << box.toString() << " level " << level;
    }
}

TEST(QuadFactoryTest, SharedFactories) {
    EXPECT_EQ(OstrelQuadFactory::instance().getMapQuadByLongKey(92)->getBoundingBox(), BoundingBox(45, 0, 135, 90));
    EXPECT_EQ(failure([] { OstrelQuadFactory::instance().getMapQuadByLongKey(7); }),
              "Y is out of bounds. Must be [0..0], but given [1].");
    // The same key 7 that the other scheme refuses above is valid here, since level 1 has two
    // rows.
    EXPECT_EQ(MercatorQuadFactory::instance().getMapQuadByLongKey(7)->getLevel(), 1);
    const std::pair<const UndefinedSchemeQuadFactory*, std::string> undefined[] = {
        {&NdsQuadFactory::instance(), "Nds"},
        {&VyrQuadFactory::instance(), "Vyr"},
        {&NativeQuadFactory::instance(), "Native"},
    };
    for (const auto& [factory, name] : undefined) {
        std::string message = "Tiling scheme " + name + " is not supported: its tile geometry is not defined";
        EXPECT_EQ(failure([factory = factory] { factory->getMapQuadByLongKey(5); }), message);
        // Building the iterable succeeds even without a defined geometry; as with a bad box, the
        // failure comes with the first iterator.
        auto iterable = factory->iterableBoundingBoxToMapQuad({1, 0, 1, 0}, 3);
        EXPECT_EQ(failure([&] { iterable->iterator(); }), message);
    }
}

}  // namespace
