#pragma once

#include <cstdint>
#include <memory>

#include "qev/util/BoundingBox.h"
#include "qev/util/MapQuad.h"
#include "qev/util/MapQuadIterable.h"

namespace ostrel::qev::util {

// The tile-key factory of one tiling scheme.
class MapQuadFactory {
public:
    virtual ~MapQuadFactory() = default;

    // The tile with that key; fails with std::invalid_argument when the number is not a valid key of the scheme.
    virtual MapQuadPtr getMapQuadByLongKey(std::int64_t longKey) const = 0;

    // Every tile of that level that covers part of the box (lazy). Tiles that only touch the box along an edge are
    // left out; a box whose west is greater than its east is covered on both sides of the 180th meridian.
    virtual std::shared_ptr<const MapQuadIterable> iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                                int level) const = 0;
};

}  // namespace ostrel::qev::util
