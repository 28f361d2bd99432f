#pragma once

#include <memory>
#include <vector>

#include "qev/util/BoundingBox.h"
#include "qev/util/MapQuadFactory.h"
#include "qev/util/OstrelQuad.h"
#include "qev/util/TileRangeIterator.h"

namespace ostrel::qev::util {

// The shared factory of OstrelQuad tiles.
class OstrelQuadFactory : public MapQuadFactory {
public:
    static const OstrelQuadFactory& instance();

    // The OstrelQuad tiles of one level that cover a box, enumerated lazily: a box across the 180th meridian is
    // covered in two parts (or as one band), an edge exactly on a tile border does not bring in the tile beyond it,
    // each tile is yielded once, row by row from the lowest row, each row eastwards.
    class OstrelQuadIterable : public MapQuadIterable {
    public:
        OstrelQuadIterable(BoundingBox box, int level) : box_(box), level_(level) {}

        // Validates the box(es) and the level; fails with their std::invalid_argument messages.
        std::unique_ptr<MapQuadIterator> iterator() const override;

        // The column and row ranges that iterator() walks, in order.
        std::vector<TileRange> ranges() const;

    private:
        BoundingBox box_;
        int level_;
    };

    MapQuadPtr getMapQuadByLongKey(std::int64_t longKey) const override;
    std::shared_ptr<const MapQuadIterable> iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                        int level) const override;
};

}  // namespace ostrel::qev::util
