/*
 * Keeps the position of the next tile and advances it by column, then row, then range. Iteration
 * is over once the range index reaches the end of the list.
 */
#include "qev/util/TileRangeIterator.h"

#include <stdexcept>

namespace ostrel::qev::util {

TileRangeIterator::TileRangeIterator(std::vector<TileRange> ranges, int level, TileMaker maker)
    : ranges_(std::move(ranges)), level_(level), maker_(std::move(maker)) {
    if (!ranges_.empty()) {
        x_ = ranges_[0].minX;
        y_ = ranges_[0].minY;
    }
}

bool TileRangeIterator::hasNext() {
    return range_ < ranges_.size();
}

MapQuadPtr TileRangeIterator::next() {
    if (!hasNext()) {
        throw std::out_of_range("No more tiles");
    }
    // The tile is made before the position moves, so an exception from the maker leaves the
    // iterator on the same tile.
    MapQuadPtr quad = maker_(x_, y_, level_);
    const TileRange& range = ranges_[range_];
    if (x_ < range.maxX) {
        ++x_;
    } else if (y_ < range.maxY) {
        x_ = range.minX;
        ++y_;
    } else if (++range_ < ranges_.size()) {
        x_ = ranges_[range_].minX;
        y_ = ranges_[range_].minY;
    }
    return quad;
}

}  // namespace ostrel::qev::util
