#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qev/util/BoundingBox.h"
#include "qev/util/MapQuadFactory.h"
#include "qev/util/TileRangeIterator.h"

namespace ostrel::qev::util {

// The shared factory of a tiling scheme whose tiles of one level form a grid of columns and rows. The schemes differ
// only in what `Scheme` gives:
//   using Quad = ...;  // the tile: Quad(longKey), Quad(x, y, level), Quad::getLongKey(latitude, longitude, level)
//   static TileRange rangeOf(const BoundingBox& box, int level);   // a box that is not split at the 180th meridian
//   static bool splitsAtAntimeridian(int level);                    // whether a box with west > east is split there
//   static void checkProbe(double latitude, double longitude, int level);  // before the west edge's column is found
template <class Scheme>
class GridQuadFactory : public MapQuadFactory {
public:
    using Quad = typename Scheme::Quad;

    static const GridQuadFactory& instance() {
        static const GridQuadFactory factory;
        return factory;
    }

    // The tiles of one level that cover a box, enumerated lazily: a box across the 180th meridian is covered in two
    // parts (or as one band), an edge exactly on a tile border does not bring in the tile beyond it, each tile is
    // yielded once, range after range, each range row by row, each row eastwards.
    class Iterable : public MapQuadIterable {
    public:
        Iterable(BoundingBox box, int level) : box_(box), level_(level) {}

        // Validates the box(es) and the level; fails with their std::invalid_argument messages.
        std::unique_ptr<MapQuadIterator> iterator() const override {
            return std::make_unique<TileRangeIterator>(ranges(), level_, [](std::int64_t x, std::int64_t y, int level) {
                return std::make_shared<const Quad>(x, y, level);
            });
        }

        // The column and row ranges that iterator() walks, in order.
        std::vector<TileRange> ranges() const {
            const BoundingBox& box = box_;
            box.isValid();
            if (box.east() >= box.west() || !Scheme::splitsAtAntimeridian(level_)) {
                return {Scheme::rangeOf(box, level_)};
            }
            double north = box.north(), south = box.south();
            // The 180th meridian is one line: a west edge on it starts at -180, an east edge on it ends at 180, so
            // that the part on the other side of the line is neither a duplicate nor a tile that only touches the box.
            if (box.west() == 180.0 && box.east() == -180.0) {
                return {Scheme::rangeOf(BoundingBox(north, south, -180.0, -180.0), level_)};
            }
            if (box.west() == 180.0) {
                return {Scheme::rangeOf(BoundingBox(north, south, box.east(), -180.0), level_)};
            }
            if (box.east() == -180.0) {
                return {Scheme::rangeOf(BoundingBox(north, south, 180.0, box.west()), level_)};
            }
            // An east edge back in the west edge's column: the two parts would meet, so the whole band is covered.
            Scheme::checkProbe(north, box.west(), level_);
            BoundingBox column = Quad(Quad::getLongKey(0.0, box.west(), level_)).getBoundingBox();
            if (box.east() >= column.west() && box.east() <= column.east()) {
                return {Scheme::rangeOf(BoundingBox(north, south, 180.0, -180.0), level_)};
            }
            return {Scheme::rangeOf(BoundingBox(north, south, 180.0, box.west()), level_),
                    Scheme::rangeOf(BoundingBox(north, south, box.east(), -180.0), level_)};
        }

    private:
        BoundingBox box_;
        int level_;
    };

    MapQuadPtr getMapQuadByLongKey(std::int64_t longKey) const override {
        return std::make_shared<const Quad>(longKey);
    }

    std::shared_ptr<const MapQuadIterable> iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                        int level) const override {
        return std::make_shared<const Iterable>(box, level);
    }
};

}  // namespace ostrel::qev::util
