#include "platform/data/client/json/geojson/BoundingBox.h"

#include "base/json/JsonWriter.h"

namespace ostrel::platform::data::client::geojson {

std::string BoundingBox::toString() const {
    using base::json::doubleText;
    return "BoundingBox(" + doubleText(westLongitude) + "," + doubleText(southLatitude) + "," +
           doubleText(eastLongitude) + "," + doubleText(northLatitude) + ")";
}

}  // namespace ostrel::platform::data::client::geojson
