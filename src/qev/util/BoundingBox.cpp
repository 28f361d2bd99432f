#include "qev/util/BoundingBox.h"

#include <cmath>
#include <stdexcept>

#include "base/json/JsonWriter.h"

namespace ostrel::qev::util {

std::string BoundingBox::toString() const {
    return "{ north : " + base::json::doubleText(north_) + ", south : " + base::json::doubleText(south_) +
           ", east : " + base::json::doubleText(east_) + ", west : " + base::json::doubleText(west_) + " }";
}

bool BoundingBox::isValid() const {
    // Each side against its limits, in this order.
    const struct {
        const char* side;
        double value;
        bool latitude;
    } sides[] = {{"North", north_, true}, {"South", south_, true}, {"East", east_, false}, {"West", west_, false}};
    for (const auto& [side, value, latitude] : sides) {
        const double low = latitude ? MIN_LATITUDE : MIN_LONGITUDE;
        const double high = latitude ? MAX_LATITUDE : MAX_LONGITUDE;
        if (value < low || value > high) {
            throw std::invalid_argument(std::string(side) + (latitude ? " latitudes" : " longitudes") +
                                        " should conform to the MIN and MAX Limits. BoundingBox was " + toString());
        }
    }
    if (north_ < south_) {
        throw std::invalid_argument("Only North>=South is supported. BoundingBox =" + toString());
    }
    return true;
}

bool BoundingBox::intersects(const BoundingBox& other) const {
    if (other.south_ > north_ || south_ > other.north_) {
        return false;
    }
    if (west_ == MIN_LONGITUDE && east_ == MAX_LONGITUDE) {
        return true;
    }
    double width = std::fmod(east_ + 360.0 - west_, 360.0);
    double a = std::fmod(other.west_ + 360.0 - west_, 360.0);
    double b = std::fmod(other.east_ + 360.0 - west_, 360.0);
    return a <= width || a >= b;
}

}  // namespace ostrel::qev::util
