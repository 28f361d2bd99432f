#include <stdexcept>

#include "QuotaFileLayer.h"

namespace qev::test {

// The engine's Windows file layer writes through other calls (WriteFile): the tests that use the layer are left out
// there (tests/windows-skipped.txt).

QuotaFileLayer::QuotaFileLayer(std::filesystem::path) {
    throw std::logic_error("The quota file layer is not made for Windows");
}

QuotaFileLayer::~QuotaFileLayer() = default;

std::int64_t QuotaFileLayer::writtenBytes() const {
    return 0;
}

void QuotaFileLayer::resetCount() {}

void QuotaFileLayer::limit(std::optional<std::int64_t>) {}

std::int64_t QuotaFileLayer::usedBytes() const {
    return 0;
}

std::int64_t QuotaFileLayer::refusedWrites() const {
    return 0;
}

}  // namespace qev::test
