#pragma once

#include <cstdint>
#include <vector>

#include "qev/util/BoundingBox.h"
#include "qev/util/LongKeyQuad.h"

namespace ostrel::qev::util {

// A tile of the platform's own quad tiling scheme. Level L (0..31) has 2^L columns from longitude -180 eastwards and
// (2^L - 1) / 2 + 1 rows from latitude -90 northwards; from level 1 a tile is 360 / 2^L degrees wide and high; the one
// tile of level 0 covers the earth. The long key holds a marker bit at 2L above the Morton code of x and y.
class OstrelQuad : public LongKeyQuad<OstrelQuad> {
public:
    static constexpr int MIN_LEVEL = 0;
    static constexpr int MAX_LEVEL = 31;

    // Runs validateLongKey and keeps the key.
    explicit OstrelQuad(std::int64_t longKey);
    // The tile of column x and row y at that level; fails when the level, X or Y is out of bounds.
    OstrelQuad(std::int64_t x, std::int64_t y, int level);

    // Fails with std::invalid_argument "OstrelQuad longKey has incorrect format: [%d]" for a key below 1 or with its
    // highest bit at an odd position; then checks the level and the row with MapQuadValidationHelper.
    static void validateLongKey(std::int64_t longKey);

    // The long key of the tile of that level that holds the point (checked with GeoCoordinate.isPointValid).
    static std::int64_t getLongKey(double latitude, double longitude, int level);
    using LongKeyQuad::getLongKey;

    BoundingBox getBoundingBox() const override;

    // The ancestor at that absolute level (0..31, not deeper than this tile's).
    OstrelQuad getAncestor(int level) const;
    // All tiles of that absolute level (0..31, not above this tile's) inside this tile's box, in no promised order.
    std::vector<OstrelQuad> getDescendants(int level) const;
    // The tiles one level deeper inside this tile's box.
    std::vector<OstrelQuad> getChildren() const;

    bool operator==(const OstrelQuad& other) const { return longKey_ == other.longKey_; }

    // The number of columns and the highest row of a level.
    static std::int64_t columns(int level) { return std::int64_t{1} << level; }
    static std::int64_t maxRow(int level) { return (columns(level) - 1) / 2; }
};

}  // namespace ostrel::qev::util
