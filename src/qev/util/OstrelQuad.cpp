/*
 * Maps points to tiles and tiles to boxes, and moves between levels by shifting the long key two
 * bits per level. Both constructors check their input before they set the key and level, so every
 * tile built from a key or from x and y lies inside the grid. Level 0 needs its own branches,
 * because its single tile is 360 degrees wide but 180 high, while deeper tiles are square.
 */
#include "qev/util/OstrelQuad.h"

#include <stdexcept>

#include "qev/util/GeoCoordinate.h"
#include "qev/util/MapQuadValidationHelper.h"
#include "qev/util/OstrelKeyConverter.h"

namespace ostrel::qev::util {
namespace {

constexpr const char* kLevelName = "Quad zoom level";

void validateQuadLevel(std::int64_t level) {
    MapQuadValidationHelper::validateNumber(kLevelName, OstrelQuad::MIN_LEVEL, OstrelQuad::MAX_LEVEL, level);
}

// The index of a column or row holding the coordinate, for tiles of `side` degrees starting at `origin`.
std::int64_t cellOf(double coordinate, double origin, double side, std::int64_t max) {
    double quotient = (coordinate - origin) / side;
    auto cell = static_cast<std::int64_t>(quotient);
    // The division can round up to a whole number although the coordinate still lies before that
    // cell's start; the cell is then one too high.
    if (quotient == static_cast<double>(cell) && origin + static_cast<double>(cell) * side > coordinate) {
        --cell;
    }
    if (cell < 0) {
        cell = 0;
    }
    // Latitude 90 at level 2 gives quotient 2, while the highest row is 1, so the north pole falls
    // in the top row.
    return cell > max ? max : cell;
}

}  // namespace

OstrelQuad::OstrelQuad(std::int64_t longKey) {
    validateLongKey(longKey);
    longKey_ = longKey;
    level_ = OstrelKeyConverter::getLevel(longKey);
}

OstrelQuad::OstrelQuad(std::int64_t x, std::int64_t y, int level) {
    validateQuadLevel(level);
    MapQuadValidationHelper::validateNumber("X", 0, columns(level) - 1, x);
    MapQuadValidationHelper::validateNumber("Y", 0, maxRow(level), y);
    longKey_ = OstrelKeyConverter::toLongKey(x, y, level);
    level_ = level;
}

void OstrelQuad::validateLongKey(std::int64_t longKey) {
    requireLongKeyFormat(longKey, "OstrelQuad");
    int level = OstrelKeyConverter::getLevel(longKey);
    validateQuadLevel(level);
    // The key has room for 2^level rows, but the grid uses about half of them. Key 24 has level 2
    // and row 2, above the highest row 1. The column needs no check, since its bits cannot exceed
    // the last column.
    MapQuadValidationHelper::validateNumber("Y", 0, maxRow(level), OstrelKeyConverter::getQuadY(longKey));
}

std::int64_t OstrelQuad::getLongKey(double latitude, double longitude, int level) {
    GeoCoordinate::isPointValid(latitude, longitude);
    validateQuadLevel(level);
    double side = 360.0 / static_cast<double>(columns(level));
    std::int64_t x = 0;
    // Both longitudes name the same meridian, so 180 goes to column 0 and not to the last column.
    if (longitude != -180.0 && longitude != 180.0) {
        x = cellOf(longitude, -180.0, side, columns(level) - 1);
    }
    std::int64_t y = cellOf(latitude, -90.0, level == 0 ? 180.0 : side, maxRow(level));
    return OstrelKeyConverter::toLongKey(x, y, level);
}

BoundingBox OstrelQuad::getBoundingBox() const {
    if (level_ == 0) {
        return BoundingBox(90.0, -90.0, 180.0, -180.0);
    }
    double side = 360.0 / static_cast<double>(columns(level_));
    // At level 2 a side is 90 degrees, so x = 3 and y = 1 give west 90, east 180, south 0 and
    // north 90.
    double west = -180.0 + static_cast<double>(getX()) * side;
    double south = -90.0 + static_cast<double>(getY()) * side;
    return BoundingBox(south + side, south, west + side, west);
}

OstrelQuad OstrelQuad::getAncestor(int level) const {
    validateQuadLevel(level);
    if (level > level_) {
        throw std::invalid_argument("The ancestor level [" + std::to_string(level) +
                                    "] can't be more detailed than the quad level [" + std::to_string(level_) + "]");
    }
    // The marker bit moves down with the code, so the result is a complete key: 23 >> 2 = 5, the
    // level-1 tile with x 1 and y 0.
    return OstrelQuad(longKey_ >> (2 * (level_ - level)));
}

std::vector<OstrelQuad> OstrelQuad::getDescendants(int level) const {
    validateQuadLevel(level);
    if (level < level_) {
        throw std::invalid_argument("Descendants level [" + std::to_string(level) +
                                    "] can't be less than quad level [" + std::to_string(level_) + "]");
    }
    std::vector<OstrelQuad> result;
    if (level_ == 0) {
        // The level-0 tile covers the earth: every tile of that level.
        std::int64_t cols = columns(level);
        // Appending bits to the level-0 key would also produce rows outside the grid: level 1 has
        // two columns but one row, so two tiles and not four.
        std::int64_t rows = maxRow(level) + 1;
        result.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
        for (std::int64_t y = 0; y < rows; ++y) {
            for (std::int64_t x = 0; x < cols; ++x) {
                result.emplace_back(x, y, level);
            }
        }
        return result;
    }
    int shift = 2 * (level - level_);
    std::uint64_t count = std::uint64_t{1} << shift;
    result.reserve(static_cast<std::size_t>(count));
    auto base = static_cast<std::uint64_t>(longKey_) << shift;
    // Each suffix is one path down from this tile. Key 5 taken one level deeper has base 20 and
    // yields keys 20 to 23. The list grows fourfold with each level.
    for (std::uint64_t suffix = 0; suffix < count; ++suffix) {
        result.emplace_back(static_cast<std::int64_t>(base | suffix));
    }
    return result;
}

std::vector<OstrelQuad> OstrelQuad::getChildren() const {
    // A tile at level 31 has no deeper level, so the level check rejects this call.
    return getDescendants(level_ + 1);
}

}  // namespace ostrel::qev::util
