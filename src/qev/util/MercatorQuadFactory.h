#pragma once

#include "qev/util/BoundingBox.h"
#include "qev/util/GridQuadFactory.h"
#include "qev/util/MercatorQuad.h"
#include "qev/util/TileRangeIterator.h"

namespace ostrel::qev::util {

// The MercatorQuad grid: tiles are enumerated row by row from the north.
struct MercatorQuadScheme {
    using Quad = MercatorQuad;
    static TileRange rangeOf(const BoundingBox& box, int level);
    // Every level is split, level 0 included (its one column then covers the whole band).
    static bool splitsAtAntimeridian(int) { return true; }
    static void checkProbe(double latitude, double longitude, int level);
};

// The shared factory of MercatorQuad tiles.
using MercatorQuadFactory = GridQuadFactory<MercatorQuadScheme>;

}  // namespace ostrel::qev::util
