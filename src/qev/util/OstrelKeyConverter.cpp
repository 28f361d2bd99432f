/*
 * Packs level, column and row into one integer and unpacks them, finding the level from the
 * highest set bit. Key 23 (0b10111) has it at index 4, so the level is 2, the Morton code 7, x 3
 * and y 1.
 */
#include "qev/util/OstrelKeyConverter.h"

#include <bit>

#include "qev/util/MapQuadValidationHelper.h"
#include "qev/util/MortonCodeConverter.h"

namespace ostrel::qev::util {

int OstrelKeyConverter::getLevel(std::int64_t longKey) {
    if (longKey < 1) {
        return -1;
    }
    return (63 - std::countl_zero(static_cast<std::uint64_t>(longKey))) / 2;
}

std::int64_t OstrelKeyConverter::getMortonCode(std::int64_t longKey) {
    int z = getLevel(longKey);
    // Covers keys below 1 as well as level 0, which has no bits under its marker.
    if (z <= 0) {
        return 0;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(longKey) & ((std::uint64_t{1} << (2 * z)) - 1));
}

std::int64_t OstrelKeyConverter::getQuadX(std::int64_t longKey) {
    return MortonCodeConverter::extractEvenBits(getMortonCode(longKey));
}

std::int64_t OstrelKeyConverter::getQuadY(std::int64_t longKey) {
    return MortonCodeConverter::extractOddBits(getMortonCode(longKey));
}

std::int64_t OstrelKeyConverter::toLongKey(std::int64_t x, std::int64_t y, int z) {
    // Only the level is checked; x and y must already be below 2^z, or their bits would run into
    // the marker.
    MapQuadValidationHelper::validateNumber("Quad zoom level", 0, 31, z);
    return static_cast<std::int64_t>(
        (std::uint64_t{1} << (2 * z)) |
        MortonCodeConverter::interleave(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)));
}

}  // namespace ostrel::qev::util
