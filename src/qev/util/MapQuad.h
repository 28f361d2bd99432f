#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qev/util/BoundingBox.h"

namespace ostrel::qev::util {

// A tile of one tiling scheme.
class MapQuad {
public:
    virtual ~MapQuad() = default;

    // The tile's 64-bit long key.
    virtual std::int64_t getLongKey() const = 0;
    // The tile's own box.
    virtual BoundingBox getBoundingBox() const = 0;
    virtual int getLevel() const = 0;
    virtual std::int64_t getX() const = 0;
    virtual std::int64_t getY() const = 0;
    // The long keys of the child tiles one level deeper.
    virtual std::vector<std::int64_t> getChildrenLongKeys() const = 0;
};

using MapQuadPtr = std::shared_ptr<const MapQuad>;

}  // namespace ostrel::qev::util
