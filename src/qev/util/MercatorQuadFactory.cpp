/*
 * Turns a bounding box into the inclusive block of web-Mercator columns and rows that it touches
 * at one level. Each edge is projected to a fractional tile coordinate, snapped to a nearby
 * border, rounded to a whole index and clamped into the grid. North gives the smallest row,
 * because rows count southwards. The point and level check for single probes lives here too.
 */
#include "qev/util/MercatorQuadFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "qev/util/GeoCoordinate.h"
#include "qev/util/MapQuadValidationHelper.h"

namespace ostrel::qev::util {
namespace {

// Snaps a fractional tile coordinate that lies within rounding error of a tile border onto it.
double snap(double f) {
    double nearest = std::round(f);
    // Without this, an edge computed as 2.9999999999 instead of 3 would floor to column 2.
    return std::fabs(f - nearest) < 1e-9 ? nearest : f;
}

}  // namespace

TileRange MercatorQuadScheme::rangeOf(const BoundingBox& box, int level) {
    box.isValid();
    GeoCoordinate::isPointValid(box.north(), box.east());
    GeoCoordinate::isPointValid(box.south(), box.west());
    MapQuadValidationHelper::validateNumber("Quad zoom level", MercatorQuad::MIN_LEVEL, MercatorQuad::MAX_LEVEL, level);
    double n = static_cast<double>(std::int64_t{1} << level);
    auto column = [n](double longitude) { return snap((longitude + 180.0) / 360.0 * n); };
    auto row = [n](double latitude) {
        double lat = std::clamp(latitude, -MercatorQuad::MAX_LATITUDE, MercatorQuad::MAX_LATITUDE);
        return snap((1.0 - std::asinh(std::tan(lat * std::numbers::pi / 180.0)) / std::numbers::pi) / 2.0 * n);
    };
    bool vertical = box.west() == box.east();
    bool horizontal = box.north() == box.south();
    // An east or south edge exactly on a tile border does not bring in the tile beyond it.
    auto minX = static_cast<std::int64_t>(std::floor(column(box.west())));
    // At level 1 an east edge at longitude 0 projects to 1.0, so ceil - 1 gives column 0. A box
    // without width would end before it starts that way, so it uses floor and gets column 1.
    auto maxX =
        static_cast<std::int64_t>(vertical ? std::floor(column(box.east())) : std::ceil(column(box.east())) - 1);
    auto minY = static_cast<std::int64_t>(std::floor(row(box.north())));
    auto maxY = static_cast<std::int64_t>(horizontal ? std::floor(row(box.south())) : std::ceil(row(box.south())) - 1);
    auto last = static_cast<std::int64_t>(n) - 1;
    // Longitude 180 projects to n, one past the last column, and is pulled back here. The upper
    // bounds are clamped from the lower ones, so a range holds at least one tile.
    minX = std::clamp<std::int64_t>(minX, 0, last);
    minY = std::clamp<std::int64_t>(minY, 0, last);
    maxX = std::clamp<std::int64_t>(maxX, minX, last);
    maxY = std::clamp<std::int64_t>(maxY, minY, last);
    return TileRange{minX, maxX, minY, maxY};
}

void MercatorQuadScheme::checkProbe(double latitude, double longitude, int level) {
    GeoCoordinate::isPointValid(latitude, longitude);
    MapQuadValidationHelper::validateNumber("Quad zoom level", MercatorQuad::MIN_LEVEL, MercatorQuad::MAX_LEVEL, level);
}

}  // namespace ostrel::qev::util
