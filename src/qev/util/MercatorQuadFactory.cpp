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
    return std::fabs(f - nearest) < 1e-9 ? nearest : f;
}

TileRange rangeOf(const BoundingBox& box, int level) {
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
    auto maxX =
        static_cast<std::int64_t>(vertical ? std::floor(column(box.east())) : std::ceil(column(box.east())) - 1);
    auto minY = static_cast<std::int64_t>(std::floor(row(box.north())));
    auto maxY = static_cast<std::int64_t>(horizontal ? std::floor(row(box.south())) : std::ceil(row(box.south())) - 1);
    auto last = static_cast<std::int64_t>(n) - 1;
    minX = std::clamp<std::int64_t>(minX, 0, last);
    minY = std::clamp<std::int64_t>(minY, 0, last);
    maxX = std::clamp<std::int64_t>(maxX, minX, last);
    maxY = std::clamp<std::int64_t>(maxY, minY, last);
    return TileRange{minX, maxX, minY, maxY};
}

}  // namespace

const MercatorQuadFactory& MercatorQuadFactory::instance() {
    static const MercatorQuadFactory factory;
    return factory;
}

std::vector<TileRange> MercatorQuadFactory::MercatorQuadIterable::ranges() const {
    const BoundingBox& box = box_;
    box.isValid();
    if (box.east() < box.west()) {
        double north = box.north(), south = box.south();
        if (box.west() == 180.0 && box.east() == -180.0) {
            return {rangeOf(BoundingBox(north, south, -180.0, -180.0), level_)};
        }
        if (box.west() == 180.0) {
            return {rangeOf(BoundingBox(north, south, box.east(), -180.0), level_)};
        }
        if (box.east() == -180.0) {
            return {rangeOf(BoundingBox(north, south, 180.0, box.west()), level_)};
        }
        GeoCoordinate::isPointValid(north, box.west());
        MapQuadValidationHelper::validateNumber("Quad zoom level", MercatorQuad::MIN_LEVEL, MercatorQuad::MAX_LEVEL,
                                                level_);
        BoundingBox column = MercatorQuad(MercatorQuad::getLongKey(0.0, box.west(), level_)).getBoundingBox();
        if (box.east() >= column.west() && box.east() <= column.east()) {
            return {rangeOf(BoundingBox(north, south, 180.0, -180.0), level_)};
        }
        return {rangeOf(BoundingBox(north, south, 180.0, box.west()), level_),
                rangeOf(BoundingBox(north, south, box.east(), -180.0), level_)};
    }
    return {rangeOf(box, level_)};
}

std::unique_ptr<MapQuadIterator> MercatorQuadFactory::MercatorQuadIterable::iterator() const {
    return std::make_unique<TileRangeIterator>(ranges(), level_, [](std::int64_t x, std::int64_t y, int level) {
        return std::make_shared<const MercatorQuad>(x, y, level);
    });
}

MapQuadPtr MercatorQuadFactory::getMapQuadByLongKey(std::int64_t longKey) const {
    return std::make_shared<const MercatorQuad>(longKey);
}

std::shared_ptr<const MapQuadIterable> MercatorQuadFactory::iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                                         int level) const {
    return std::make_shared<const MercatorQuadIterable>(box, level);
}

}  // namespace ostrel::qev::util
