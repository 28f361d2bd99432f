#pragma once

#include "qev/util/BoundingBox.h"
#include "qev/util/GridQuadFactory.h"
#include "qev/util/OstrelQuad.h"
#include "qev/util/TileRangeIterator.h"

namespace ostrel::qev::util {

// The OstrelQuad grid: tiles are enumerated row by row from the lowest row.
struct OstrelQuadScheme {
    using Quad = OstrelQuad;
    static TileRange rangeOf(const BoundingBox& box, int level);
    // Level 0 has one tile, which covers every box as it is.
    static bool splitsAtAntimeridian(int level) { return level != 0; }
    // OstrelQuad::getLongKey checks the point and the level itself.
    static void checkProbe(double, double, int) {}
};

// The shared factory of OstrelQuad tiles.
using OstrelQuadFactory = GridQuadFactory<OstrelQuadScheme>;

}  // namespace ostrel::qev::util
