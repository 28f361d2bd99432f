#pragma once

#include <memory>

#include "qev/util/MapQuad.h"

namespace ostrel::qev::util {

// One pass over a sequence of tiles; each next() builds one tile.
class MapQuadIterator {
public:
    virtual ~MapQuadIterator() = default;
    virtual bool hasNext() = 0;
    // The next tile; fails with std::out_of_range after the last one.
    virtual MapQuadPtr next() = 0;
};

// A lazily computed sequence of tiles: building it does no work; every iterator() starts a fresh pass.
class MapQuadIterable {
public:
    virtual ~MapQuadIterable() = default;
    virtual std::unique_ptr<MapQuadIterator> iterator() const = 0;
};

}  // namespace ostrel::qev::util
