#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/json/geojson/BoundingBox.h"

namespace ostrel::platform::cli {

// "west,south,east,north" (four decimal numbers, blanks around them allowed) into a bounding box.
class BoundingBoxConverter : public IStringConverter<data::client::geojson::BoundingBox> {
public:
    data::client::geojson::BoundingBox convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
