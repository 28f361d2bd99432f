#pragma once

#include <cstdint>
#include <string>

namespace ostrel::qev::util {

// Morton codes: x in the even bits, y in the odd bits, lowest bits first.
class MortonCodeConverter {
public:
    // The Morton code of column x and row y (each below 2^32).
    static std::uint64_t interleave(std::uint64_t x, std::uint64_t y);
    // The integer made of the even bits of the code (the column x).
    static std::int64_t extractEvenBits(std::int64_t code);
    // The integer made of the odd bits of the code (the row y).
    static std::int64_t extractOddBits(std::int64_t code);
    // The base-4 quad-key text of z digits of a Morton code without its marker bit (z in 0..31).
    static std::string convertLongKeyToQuadKey(std::int64_t code, int z);
};

}  // namespace ostrel::qev::util
