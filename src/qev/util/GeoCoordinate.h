#pragma once

namespace ostrel::qev::util {

// A point in degrees.
class GeoCoordinate {
public:
    // Checks the point (fails like isPointValid).
    GeoCoordinate(double latitude, double longitude);

    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }

    bool operator==(const GeoCoordinate& other) const = default;

    // True for latitude -90..90 and longitude -180..180 (inclusive). Otherwise fails with std::invalid_argument
    // "Illegal latitude value: " or "Illegal longitude value: " + the value's double text (latitude checked first;
    // NaN is refused).
    static bool isPointValid(double latitude, double longitude);

private:
    double latitude_;
    double longitude_;
};

}  // namespace ostrel::qev::util
