#include "qev/util/OstrelQuadFactory.h"

#include <algorithm>

namespace ostrel::qev::util {
namespace {

constexpr double kEdgeShift = 1e-9;

}  // namespace

// The column and row range of one box that does not cross the 180th meridian (or any box at level 0).
TileRange OstrelQuadScheme::rangeOf(const BoundingBox& box, int level) {
    box.isValid();
    double north = box.north(), south = box.south(), east = box.east(), west = box.west();
    OstrelQuad first(OstrelQuad::getLongKey(north, east, level));
    OstrelQuad second(OstrelQuad::getLongKey(south, west, level));
    if (level > 0) {
        bool vertical = west == east || (west == 180.0 && east == -180.0);
        bool horizontal = north == south;
        BoundingBox firstBox = first.getBoundingBox();
        BoundingBox secondBox = second.getBoundingBox();
        if (!vertical && (east == firstBox.west() || (east == 180.0 && firstBox.west() == -180.0))) {
            east -= kEdgeShift;
        }
        if (!horizontal && north == firstBox.south()) {
            north -= kEdgeShift;
        }
        if (!vertical && (west == secondBox.east() || (west == -180.0 && secondBox.east() == 180.0))) {
            west += kEdgeShift;
        }
        if (!horizontal && south == secondBox.north()) {
            south += kEdgeShift;
        }
        first = OstrelQuad(OstrelQuad::getLongKey(north, east, level));
        second = OstrelQuad(OstrelQuad::getLongKey(south, west, level));
    }
    // Level 0 has one tile, which covers every valid box: no edge is moved (moving one could leave -180..180).
    return TileRange{std::min(first.getX(), second.getX()), std::max(first.getX(), second.getX()),
                     std::min(first.getY(), second.getY()), std::max(first.getY(), second.getY())};
}

}  // namespace ostrel::qev::util
