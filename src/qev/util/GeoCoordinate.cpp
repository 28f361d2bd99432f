#include "qev/util/GeoCoordinate.h"

#include <stdexcept>

#include "base/json/JsonWriter.h"

namespace ostrel::qev::util {

GeoCoordinate::GeoCoordinate(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {
    isPointValid(latitude, longitude);
}

bool GeoCoordinate::isPointValid(double latitude, double longitude) {
    if (!(latitude >= -90.0 && latitude <= 90.0)) {
        throw std::invalid_argument("Illegal latitude value: " + base::json::doubleText(latitude));
    }
    if (!(longitude >= -180.0 && longitude <= 180.0)) {
        throw std::invalid_argument("Illegal longitude value: " + base::json::doubleText(longitude));
    }
    return true;
}

}  // namespace ostrel::qev::util
