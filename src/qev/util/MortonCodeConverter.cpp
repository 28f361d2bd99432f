/*
 * Interleaves two 32-bit numbers into one 64-bit code and takes them apart again with masked
 * shifts instead of a loop over bits. The quad-key text reads the same code two bits at a time.
 */
#include "qev/util/MortonCodeConverter.h"

#include <bit>

namespace ostrel::qev::util {
namespace {

// Halves the block size at each step until a zero bit follows every input bit: 0b11 becomes 0b101.
// Bits above the lower 32 are dropped.
std::uint64_t spread(std::uint64_t v) {
    v &= 0xFFFFFFFFULL;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFULL;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFULL;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0FULL;
    v = (v | (v << 2)) & 0x3333333333333333ULL;
    v = (v | (v << 1)) & 0x5555555555555555ULL;
    return v;
}

std::uint64_t compact(std::uint64_t v) {
    v &= 0x5555555555555555ULL;
    v = (v | (v >> 1)) & 0x3333333333333333ULL;
    v = (v | (v >> 2)) & 0x0F0F0F0F0F0F0F0FULL;
    v = (v | (v >> 4)) & 0x00FF00FF00FF00FFULL;
    v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
    v = (v | (v >> 16)) & 0x00000000FFFFFFFFULL;
    return v;
}

}  // namespace

std::uint64_t MortonCodeConverter::interleave(std::uint64_t x, std::uint64_t y) {
    // For x = 3 and y = 1 this is 5 | 2 = 7.
    return spread(x) | (spread(y) << 1);
}

std::int64_t MortonCodeConverter::extractEvenBits(std::int64_t code) {
    return static_cast<std::int64_t>(compact(static_cast<std::uint64_t>(code)));
}

std::int64_t MortonCodeConverter::extractOddBits(std::int64_t code) {
    return static_cast<std::int64_t>(compact(static_cast<std::uint64_t>(code) >> 1));
}

std::string MortonCodeConverter::convertLongKeyToQuadKey(std::int64_t code, int z) {
    std::string text;
    if (z <= 0) {
        return text;
    }
    // A 64-bit code holds no more than 32 base-4 digits.
    if (z > 32) {
        z = 32;
    }
    text.resize(static_cast<std::size_t>(z));
    auto bits = static_cast<std::uint64_t>(code);
    // The lowest two bits are the last digit, so the text fills from its end: code 7 with z = 2
    // gives "13".
    for (int i = z - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + (bits & 3U));
        bits >>= 2;
    }
    return text;
}

}  // namespace ostrel::qev::util
