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
    auto outside = [](double value, double min, double max) { return value < min || value > max; };
    if (outside(north_, MIN_LATITUDE, MAX_LATITUDE)) {
        throw std::invalid_argument("North latitudes should conform to the MIN and MAX Limits. BoundingBox was " +
                                    toString());
    }
    if (outside(south_, MIN_LATITUDE, MAX_LATITUDE)) {
        throw std::invalid_argument("South latitudes should conform to the MIN and MAX Limits. BoundingBox was " +
                                    toString());
    }
    if (outside(east_, MIN_LONGITUDE, MAX_LONGITUDE)) {
        throw std::invalid_argument("East longitudes should conform to the MIN and MAX Limits. BoundingBox was " +
                                    toString());
    }
    if (outside(west_, MIN_LONGITUDE, MAX_LONGITUDE)) {
        throw std::invalid_argument("West longitudes should conform to the MIN and MAX Limits. BoundingBox was " +
                                    toString());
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
