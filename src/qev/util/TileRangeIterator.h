#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "qev/util/MapQuadIterable.h"

namespace ostrel::qev::util {

// A rectangular range of tile columns and rows of one level (bounds inclusive).
struct TileRange {
    std::int64_t minX, maxX, minY, maxY;
};

// Walks ranges one after the other; within a range row by row from minY, each row from minX up.
class TileRangeIterator : public MapQuadIterator {
public:
    using TileMaker = std::function<MapQuadPtr(std::int64_t x, std::int64_t y, int level)>;

    TileRangeIterator(std::vector<TileRange> ranges, int level, TileMaker maker);

    bool hasNext() override;
    MapQuadPtr next() override;

private:
    std::vector<TileRange> ranges_;
    int level_;
    TileMaker maker_;
    std::size_t range_ = 0;
    std::int64_t x_ = 0, y_ = 0;
};

}  // namespace ostrel::qev::util
