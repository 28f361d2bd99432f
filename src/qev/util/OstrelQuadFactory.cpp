#include "qev/util/OstrelQuadFactory.h"

#include <algorithm>

namespace ostrel::qev::util {
namespace {

constexpr double kEdgeShift = 1e-9;

bool isVerticalLine(const BoundingBox& box) {
    return box.west() == box.east() || (box.west() == 180.0 && box.east() == -180.0);
}

// The column and row range of one box that does not cross the 180th meridian (or any box at level 0).
TileRange rangeOf(const BoundingBox& box, int level) {
    box.isValid();
    double north = box.north(), south = box.south(), east = box.east(), west = box.west();
    OstrelQuad first(OstrelQuad::getLongKey(north, east, level));
    OstrelQuad second(OstrelQuad::getLongKey(south, west, level));
    if (level > 0) {
        bool vertical = isVerticalLine(box);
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

}  // namespace

const OstrelQuadFactory& OstrelQuadFactory::instance() {
    static const OstrelQuadFactory factory;
    return factory;
}

std::vector<TileRange> OstrelQuadFactory::OstrelQuadIterable::ranges() const {
    const BoundingBox& box = box_;
    box.isValid();
    if (box.east() < box.west() && level_ != 0) {
        double north = box.north(), south = box.south();
        if (isVerticalLine(box)) {
            return {rangeOf(BoundingBox(north, south, -180.0, -180.0), level_)};
        }
        // The 180th meridian is one line: a west edge on it starts at -180, an east edge on it ends at 180, so that
        // the part on the other side of the line is neither a duplicate nor a tile that only touches the box.
        if (box.west() == 180.0) {
            return {rangeOf(BoundingBox(north, south, box.east(), -180.0), level_)};
        }
        if (box.east() == -180.0) {
            return {rangeOf(BoundingBox(north, south, 180.0, box.west()), level_)};
        }
        double probe = box.west();
        BoundingBox column = OstrelQuad(OstrelQuad::getLongKey(0.0, probe, level_)).getBoundingBox();
        if (box.east() >= column.west() && box.east() <= column.east()) {
            return {rangeOf(BoundingBox(north, south, 180.0, -180.0), level_)};
        }
        return {rangeOf(BoundingBox(north, south, 180.0, box.west()), level_),
                rangeOf(BoundingBox(north, south, box.east(), -180.0), level_)};
    }
    return {rangeOf(box, level_)};
}

std::unique_ptr<MapQuadIterator> OstrelQuadFactory::OstrelQuadIterable::iterator() const {
    return std::make_unique<TileRangeIterator>(ranges(), level_, [](std::int64_t x, std::int64_t y, int level) {
        return std::make_shared<const OstrelQuad>(x, y, level);
    });
}

MapQuadPtr OstrelQuadFactory::getMapQuadByLongKey(std::int64_t longKey) const {
    return std::make_shared<const OstrelQuad>(longKey);
}

std::shared_ptr<const MapQuadIterable> OstrelQuadFactory::iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                                       int level) const {
    return std::make_shared<const OstrelQuadIterable>(box, level);
}

}  // namespace ostrel::qev::util
