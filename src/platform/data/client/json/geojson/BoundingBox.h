#pragma once

#include <boost/describe.hpp>
#include <string>

namespace ostrel::platform::data::client::geojson {

// A box in degrees, written as a record of its four numbers.
struct BoundingBox {
    double westLongitude = 0;
    double southLatitude = 0;
    double eastLongitude = 0;
    double northLatitude = 0;

    double getWestLongitude() const { return westLongitude; }
    double getSouthLatitude() const { return southLatitude; }
    double getEastLongitude() const { return eastLongitude; }
    double getNorthLatitude() const { return northLatitude; }

    // "BoundingBox(w,s,e,n)", each number in the shortest text that reads back to it ("13.0", "1.0E-4").
    std::string toString() const;

    bool operator==(const BoundingBox&) const = default;
};
BOOST_DESCRIBE_STRUCT(BoundingBox, (), (westLongitude, southLatitude, eastLongitude, northLatitude))

}  // namespace ostrel::platform::data::client::geojson
