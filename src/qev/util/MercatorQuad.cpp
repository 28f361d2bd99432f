#include "qev/util/MercatorQuad.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "qev/util/GeoCoordinate.h"
#include "qev/util/MapQuadValidationHelper.h"
#include "qev/util/MortonCodeConverter.h"
#include "qev/util/OstrelKeyConverter.h"

namespace ostrel::qev::util {
namespace {

void validateLevel(std::int64_t level) {
    MapQuadValidationHelper::validateNumber("Quad zoom level", MercatorQuad::MIN_LEVEL, MercatorQuad::MAX_LEVEL, level);
}

std::int64_t tiles(int level) {
    return std::int64_t{1} << level;
}

double latitudeOfRow(double row, int level) {
    double n = std::numbers::pi * (1.0 - 2.0 * row / static_cast<double>(tiles(level)));
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

std::int64_t parseNumber(std::string_view text, std::string_view whole) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("Invalid z_x_y tile text: [" + std::string(whole) + "]");
    }
    return value;
}

}  // namespace

MercatorQuad::MercatorQuad(std::int64_t longKey) {
    validateLongKey(longKey);
    longKey_ = longKey;
    level_ = OstrelKeyConverter::getLevel(longKey);
}

MercatorQuad::MercatorQuad(std::int64_t x, std::int64_t y, int level) {
    validateLevel(level);
    MapQuadValidationHelper::validateNumber("X", 0, tiles(level) - 1, x);
    MapQuadValidationHelper::validateNumber("Y", 0, tiles(level) - 1, y);
    longKey_ = OstrelKeyConverter::toLongKey(x, y, level);
    level_ = level;
}

void MercatorQuad::validateLongKey(std::int64_t longKey) {
    requireLongKeyFormat(longKey, "MercatorQuad");
    validateLevel(OstrelKeyConverter::getLevel(longKey));
}

MercatorQuad MercatorQuad::fromQuadKey(std::string_view quadKey) {
    if (quadKey.size() > static_cast<std::size_t>(MAX_LEVEL)) {
        throw std::invalid_argument("Invalid quadkey: [" + std::string(quadKey) + "]: more than 31 digits");
    }
    std::uint64_t code = 0;
    for (char digit : quadKey) {
        if (digit < '0' || digit > '3') {
            throw std::invalid_argument("Invalid quadkey: [" + std::string(quadKey) + "]: digits must be 0 to 3");
        }
        code = (code << 2) | static_cast<std::uint64_t>(digit - '0');
    }
    auto level = static_cast<int>(quadKey.size());
    return MercatorQuad(static_cast<std::int64_t>((std::uint64_t{1} << (2 * level)) | code));
}

MercatorQuad MercatorQuad::fromZxy(std::string_view text) {
    auto first = text.find('_');
    auto second = first == std::string_view::npos ? first : text.find('_', first + 1);
    if (second == std::string_view::npos || text.find('_', second + 1) != std::string_view::npos) {
        throw std::invalid_argument("Invalid z_x_y tile text: [" + std::string(text) + "]");
    }
    std::int64_t z = parseNumber(text.substr(0, first), text);
    std::int64_t x = parseNumber(text.substr(first + 1, second - first - 1), text);
    std::int64_t y = parseNumber(text.substr(second + 1), text);
    validateLevel(z);
    return MercatorQuad(x, y, static_cast<int>(z));
}

std::int64_t MercatorQuad::getLongKey(double latitude, double longitude, int level) {
    GeoCoordinate::isPointValid(latitude, longitude);
    validateLevel(level);
    double n = static_cast<double>(tiles(level));
    double lat = std::clamp(latitude, -MAX_LATITUDE, MAX_LATITUDE) * std::numbers::pi / 180.0;
    auto x = static_cast<std::int64_t>(std::floor((longitude + 180.0) / 360.0 * n));
    auto y = static_cast<std::int64_t>(std::floor((1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * n));
    x = std::clamp<std::int64_t>(x, 0, tiles(level) - 1);
    y = std::clamp<std::int64_t>(y, 0, tiles(level) - 1);
    return OstrelKeyConverter::toLongKey(x, y, level);
}

BoundingBox MercatorQuad::getBoundingBox() const {
    double n = static_cast<double>(tiles(level_));
    double west = static_cast<double>(getX()) / n * 360.0 - 180.0;
    double east = static_cast<double>(getX() + 1) / n * 360.0 - 180.0;
    return BoundingBox(latitudeOfRow(static_cast<double>(getY()), level_),
                       latitudeOfRow(static_cast<double>(getY() + 1), level_), east, west);
}

std::vector<MercatorQuad> MercatorQuad::getChildren() const {
    validateLevel(level_ + 1);
    std::vector<MercatorQuad> children;
    auto base = static_cast<std::uint64_t>(longKey_) << 2;
    for (std::uint64_t suffix = 0; suffix < 4; ++suffix) {
        children.emplace_back(static_cast<std::int64_t>(base | suffix));
    }
    return children;
}

std::string MercatorQuad::getQuadKey() const {
    return MortonCodeConverter::convertLongKeyToQuadKey(OstrelKeyConverter::getMortonCode(longKey_), level_);
}

std::string MercatorQuad::getZxy() const {
    return std::to_string(level_) + "_" + std::to_string(getX()) + "_" + std::to_string(getY());
}

}  // namespace ostrel::qev::util
