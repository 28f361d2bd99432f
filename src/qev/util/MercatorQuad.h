#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qev/util/BoundingBox.h"
#include "qev/util/LongKeyQuad.h"

namespace ostrel::qev::util {

// A tile of the web-Mercator tiling scheme: level z (0..31) has 2^z columns from longitude -180 eastwards and 2^z
// rows from the north edge (latitude 85.0511...) southwards. The long key holds a marker bit at 2z above the Morton
// code of x and y; the quad key is that Morton code in z base-4 digits.
class MercatorQuad : public LongKeyQuad<MercatorQuad> {
public:
    static constexpr int MIN_LEVEL = 0;
    static constexpr int MAX_LEVEL = 31;
    static constexpr double MAX_LATITUDE = 85.05112877980659;

    // Fails with std::invalid_argument "MercatorQuad longKey has incorrect format: [%d]" for a key below 1 or with its
    // highest bit at an odd position.
    explicit MercatorQuad(std::int64_t longKey);
    // Fails when the level, X or Y is out of bounds.
    MercatorQuad(std::int64_t x, std::int64_t y, int level);

    static void validateLongKey(std::int64_t longKey);

    // The tile of a quad key ("" is the level-0 tile; digits 0..3, at most 31 of them).
    static MercatorQuad fromQuadKey(std::string_view quadKey);
    // The tile of a "z_x_y" text (decimal numbers).
    static MercatorQuad fromZxy(std::string_view text);

    // The long key of the tile of that level that holds the point; latitudes beyond the scheme's edge fall in its
    // first or last row.
    static std::int64_t getLongKey(double latitude, double longitude, int level);
    using LongKeyQuad::getLongKey;

    BoundingBox getBoundingBox() const override;

    std::vector<MercatorQuad> getChildren() const;
    // The quad key text.
    std::string getQuadKey() const;
    // The "z_x_y" text.
    std::string getZxy() const;

    bool operator==(const MercatorQuad& other) const { return longKey_ == other.longKey_; }
};

}  // namespace ostrel::qev::util
