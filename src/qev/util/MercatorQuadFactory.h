#pragma once

#include <memory>
#include <vector>

#include "qev/util/BoundingBox.h"
#include "qev/util/MapQuadFactory.h"
#include "qev/util/MercatorQuad.h"
#include "qev/util/TileRangeIterator.h"

namespace ostrel::qev::util {

// The shared factory of MercatorQuad tiles.
class MercatorQuadFactory : public MapQuadFactory {
public:
    static const MercatorQuadFactory& instance();

    // The MercatorQuad tiles of one level that cover a box, enumerated lazily, row by row from the north, each row
    // eastwards; the same split at the 180th meridian and edge rule as the OstrelQuad iterable.
    class MercatorQuadIterable : public MapQuadIterable {
    public:
        MercatorQuadIterable(BoundingBox box, int level) : box_(box), level_(level) {}
        std::unique_ptr<MapQuadIterator> iterator() const override;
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
