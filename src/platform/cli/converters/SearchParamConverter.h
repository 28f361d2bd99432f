#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/json/geojson/SearchParam.h"

namespace ostrel::platform::cli {

// A property condition written as key, operator and value together ("p.age>20"): the first operator in the text
// (=, !=, >, <, >=, <=, @>; the longer one where two start at the same place) ends the key. Key and value must not
// be empty; otherwise "Invalid search param format for value: <text>".
class SearchParamConverter : public IStringConverter<data::client::geojson::SearchParam> {
public:
    data::client::geojson::SearchParam convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
