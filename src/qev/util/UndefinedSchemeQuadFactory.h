#pragma once

#include <string>

#include "qev/util/MapQuadFactory.h"

namespace ostrel::qev::util {

// The factory of a tiling scheme whose tile geometry this system does not define: no number is a valid key of it and
// it covers no box; both operations fail with std::invalid_argument "Tiling scheme <name> is not supported: its tile
// geometry is not defined" (the iterable when it is iterated, so building it does no work).
class UndefinedSchemeQuadFactory : public MapQuadFactory {
public:
    explicit UndefinedSchemeQuadFactory(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    MapQuadPtr getMapQuadByLongKey(std::int64_t longKey) const override;
    std::shared_ptr<const MapQuadIterable> iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                        int level) const override;

private:
    std::string name_;
};

// The shared factory of the undefined scheme of this name.
template <const char* Name>
class UndefinedScheme final : public UndefinedSchemeQuadFactory {
public:
    static const UndefinedScheme& instance() {
        static const UndefinedScheme factory;
        return factory;
    }

private:
    UndefinedScheme() : UndefinedSchemeQuadFactory(Name) {}
};

}  // namespace ostrel::qev::util
