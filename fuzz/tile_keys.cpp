// Tile keys and quad keys: a long key, a quad-key text, a "z_x_y" text or a point is read or refused with
// std::invalid_argument; a tile that was read writes back (long key, quad key, z_x_y, column/row/level) to the
// same tile, and the tile of a point holds that point.
#include <cmath>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "qev/util/MapQuadFactories.h"
#include "qev/util/MercatorQuad.h"
#include "qev/util/OstrelQuad.h"

namespace {

using namespace ostrel::qev::util;

// Keeps one refusal from ending the whole run: std::invalid_argument counts as an answer, and any
// other exception is reported. The rest of the callable is skipped after a refusal, so checks that
// must run independently need their own call.
template <class Read>
void refusedOrRead(Read read) {
    try {
        read();
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

// Shared by both schemes with geometry. The caller passes the key it built the tile from, so a
// tile that altered its key on the way in shows up here.
void checkTile(const MapQuad& tile, std::int64_t key) {
    FUZZ_CHECK(tile.getLongKey() == key, "the tile has another long key");
    const BoundingBox box = tile.getBoundingBox();
    FUZZ_CHECK(box.isValid(), "invalid box " + box.toString());
    // Children are asked for up to level 30 only; a level 31 tile is checked without them.
    if (tile.getLevel() < 31) {
        for (const auto child : tile.getChildrenLongKeys()) {
            // Each level adds two low bits to the key, so the children of key 5 lie in 20 to 23,
            // and shifting any of them right by two gives 5 again.
            FUZZ_CHECK((child >> 2) == key, "a child key that is not below its parent");
        }
    }
}

// Puts one key to each scheme in turn. The quad-key and z_x_y cases come through here too, with
// the long key of the tile they read.
void longKey(std::int64_t key) {
    refusedOrRead([&] {
        const MercatorQuad tile(key);
        checkTile(tile, key);
        // Each written form is read back and compared with the tile itself, so a loss in either
        // the writing or the reading is found.
        FUZZ_CHECK(MercatorQuad(tile.getX(), tile.getY(), tile.getLevel()) == tile, "x, y and level differ");
        FUZZ_CHECK(MercatorQuad::fromQuadKey(tile.getQuadKey()) == tile, "quad key " + tile.getQuadKey());
        FUZZ_CHECK(MercatorQuad::fromZxy(tile.getZxy()) == tile, "z_x_y " + tile.getZxy());
        FUZZ_CHECK(MercatorQuadFactory::instance().getMapQuadByLongKey(key)->getLongKey() == key, "factory");
    });
    // A separate call, because the Mercator scheme may refuse a key and this scheme must still be
    // tried with it.
    refusedOrRead([&] {
        const OstrelQuad tile(key);
        checkTile(tile, key);
        FUZZ_CHECK(OstrelQuad(tile.getX(), tile.getY(), tile.getLevel()) == tile, "x, y and level differ");
        // Runs from the root to the tile's own level inclusive: a tile of level 3 is asked for
        // four ancestors, the last one at level 3 itself.
        for (int level = 0; level <= tile.getLevel(); ++level) {
            const OstrelQuad ancestor = tile.getAncestor(level);
            FUZZ_CHECK(ancestor.getLevel() == level, "ancestor level");
            const BoundingBox outer = ancestor.getBoundingBox();
            FUZZ_CHECK(outer.intersects(tile.getBoundingBox()), "an ancestor that does not hold the tile");
        }
        FUZZ_CHECK(OstrelQuadFactory::instance().getMapQuadByLongKey(key)->getLongKey() == key, "factory");
    });
    for (const MapQuadFactory* scheme : std::initializer_list<const MapQuadFactory*>{
             &NativeQuadFactory::instance(), &NdsQuadFactory::instance(), &VyrQuadFactory::instance()}) {
        // Refusal is the one right answer here. If the lookup returns, the next statement is
        // reached and fails; the guard sits inside the loop so that one scheme's refusal does not
        // skip the others.
        refusedOrRead([&] {
            (void)scheme->getMapQuadByLongKey(key);
            FUZZ_CHECK(false, "a scheme without geometry took a key");
        });
    }
}

// Absolute tolerance in degrees for box edges that come out of floating-point arithmetic: 52.5 and
// 52.5000005 are near, 52.5 and 52.50001 are not. A NaN is near nothing.
bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-6;
}

// Goes from point to key to tile to box, and asks that the box hold the point. The level may be
// out of range; a refusal with std::invalid_argument is then accepted.
void point(double latitude, double longitude, int level) {
    refusedOrRead([&] {
        // The own scheme's columns start at -180: longitude 180 is the same meridian.
        const double west = longitude == 180.0 ? -180.0 : longitude;
        const OstrelQuad tile(OstrelQuad::getLongKey(latitude, longitude, level));
        const BoundingBox box = tile.getBoundingBox();
        FUZZ_CHECK(tile.getLevel() == level, "level of the point's tile");
        // Both edges count as inside, so a point on the border of two tiles passes whichever of
        // them was chosen.
        FUZZ_CHECK((box.south() <= latitude || near(box.south(), latitude)) &&
                       (latitude <= box.north() || near(box.north(), latitude)) &&
                       (box.west() <= west || near(box.west(), west)) && (west <= box.east() || near(box.east(), west)),
                   "the point's tile " + box.toString() + " does not hold it");
    });
    refusedOrRead([&] {
        const MercatorQuad tile(MercatorQuad::getLongKey(latitude, longitude, level));
        const BoundingBox box = tile.getBoundingBox();
        // Latitudes beyond the scheme's limit are compared as the limit: 90 is looked for at
        // MAX_LATITUDE and -90 at its negative. Longitude is compared as given, with no folding of
        // 180 as above.
        const double clamped = std::fmax(-MercatorQuad::MAX_LATITUDE, std::fmin(MercatorQuad::MAX_LATITUDE, latitude));
        FUZZ_CHECK(tile.getLevel() == level, "level of the point's tile");
        FUZZ_CHECK((box.south() <= clamped || near(box.south(), clamped)) &&
                       (clamped <= box.north() || near(box.north(), clamped)) &&
                       (box.west() <= longitude || near(box.west(), longitude)) &&
                       (longitude <= box.east() || near(box.east(), longitude)),
                   "the point's tile " + box.toString() + " does not hold it");
    });
}

}  // namespace

// One byte picks the kind of input by its remainder: 0 a long key, 1 a quad key, 2 a z_x_y text, 3
// a point. A byte of 6 therefore reads the rest as z_x_y.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    switch (input.byte() % 4) {
        case 0:
            longKey(input.number<std::int64_t>());
            break;
        case 1: {
            const auto text = input.rest();
            refusedOrRead([&] {
                const auto tile = MercatorQuad::fromQuadKey(text);
                // The text itself must come back, character for character; the z_x_y case compares
                // tiles instead, and so does not ask that the same spelling return.
                FUZZ_CHECK(tile.getQuadKey() == text, "quad key writes back as " + tile.getQuadKey());
                longKey(tile.getLongKey());
            });
            break;
        }
        case 2: {
            const auto text = input.rest();
            refusedOrRead([&] {
                const auto tile = MercatorQuad::fromZxy(text);
                FUZZ_CHECK(MercatorQuad::fromZxy(tile.getZxy()) == tile, "z_x_y writes back as " + tile.getZxy());
                longKey(tile.getLongKey());
            });
            break;
        }
        default: {
            // Read in separate statements because the order in which call arguments are evaluated
            // is not fixed, and the same input must give the same point each time.
            const auto latitude = input.number<double>();
            const auto longitude = input.number<double>();
            // Byte 0 gives level -4, byte 39 gives 35 and byte 40 starts again at -4, so levels on
            // both sides of the valid range are tried.
            point(latitude, longitude, input.byte() % 40 - 4);
            break;
        }
    }
    return 0;
}
