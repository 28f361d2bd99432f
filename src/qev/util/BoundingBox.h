#pragma once

#include <string>

namespace ostrel::qev::util {

// A geographic box in degrees. A west greater than east crosses the 180th meridian.
class BoundingBox {
public:
    static constexpr double MIN_LATITUDE = -90.0;
    static constexpr double MAX_LATITUDE = 90.0;
    static constexpr double MIN_LONGITUDE = -180.0;
    static constexpr double MAX_LONGITUDE = 180.0;

    BoundingBox(double north, double south, double east, double west)
        : north_(north), south_(south), east_(east), west_(west) {}

    double north() const { return north_; }
    double south() const { return south_; }
    double east() const { return east_; }
    double west() const { return west_; }

    // "{ north : 52.5, south : 52.0, east : 13.5, west : 13.0 }"
    std::string toString() const;

    // True, or fails with std::invalid_argument naming the first bound out of range (north, south, east, west),
    // then a north below the south. NaN bounds fail none of these tests.
    bool isValid() const;

    // True when the boxes overlap; touching edges overlap; longitudes compared modulo 360.
    bool intersects(const BoundingBox& other) const;

    bool operator==(const BoundingBox& other) const = default;

private:
    double north_, south_, east_, west_;
};

}  // namespace ostrel::qev::util
