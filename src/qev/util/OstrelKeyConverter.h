#pragma once

#include <cstdint>

namespace ostrel::qev::util {

// Long keys: a marker 1 bit at position 2z above the Morton code of the tile of level z.
class OstrelKeyConverter {
public:
    // Half the index of the marker bit; -1 for a key below 1.
    static int getLevel(std::int64_t longKey);
    // The Morton code below the marker bit.
    static std::int64_t getMortonCode(std::int64_t longKey);
    // The column x: the even bits of the lower 2z bits.
    static std::int64_t getQuadX(std::int64_t longKey);
    // The row y: the odd bits of the lower 2z bits.
    static std::int64_t getQuadY(std::int64_t longKey);
    // The long key of column x and row y at level z (0..31).
    static std::int64_t toLongKey(std::int64_t x, std::int64_t y, int z);
};

}  // namespace ostrel::qev::util
