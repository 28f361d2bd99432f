/*
 * Refuses both factory operations with the same error text, which names the scheme. A key lookup
 * throws at once, while a box request returns an iterable that throws only when its iterator is
 * requested.
 */
#include "qev/util/UndefinedSchemeQuadFactory.h"

#include <stdexcept>

namespace ostrel::qev::util {
namespace {

std::invalid_argument unsupported(const std::string& name) {
    return std::invalid_argument("Tiling scheme " + name + " is not supported: its tile geometry is not defined");
}

class UndefinedSchemeIterable : public MapQuadIterable {
public:
    UndefinedSchemeIterable(std::string name, BoundingBox box) : name_(std::move(name)), box_(box) {}

    std::unique_ptr<MapQuadIterator> iterator() const override {
        box_.isValid();
        throw unsupported(name_);
    }

private:
    std::string name_;
    BoundingBox box_;
};

}  // namespace

MapQuadPtr UndefinedSchemeQuadFactory::getMapQuadByLongKey(std::int64_t) const {
    throw unsupported(name_);
}

std::shared_ptr<const MapQuadIterable> UndefinedSchemeQuadFactory::iterableBoundingBoxToMapQuad(const BoundingBox& box,
                                                                                                int) const {
    // The iterable holds its own name and box, so it stays usable after the factory or the
    // caller's box is gone.
    return std::make_shared<const UndefinedSchemeIterable>(name_, box);
}

}  // namespace ostrel::qev::util
