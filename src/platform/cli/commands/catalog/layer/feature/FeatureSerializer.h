#pragma once

#include <boost/json/value.hpp>
#include <string>

#include "platform/data/client/json/geojson/Feature.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// The JSON form of one feature as the feature commands write it: "type", then "id", "bbox", "geometry" and
// "properties" when present, then every custom member at the top level in its own order. Values inside
// (geometry, properties, custom members) are kept as they are, nulls included.
class FeatureSerializer {
public:
    // The feature as an ordered JSON object; a failure gives "Can not serialize the Feature object" with the cause.
    static boost::json::value serialize(const data::client::geojson::Feature& feature);
};

// The JSON writer shared by the feature commands (FeatureUtil::getObjectMapper). Members keep their order; a
// collection member that is absent is left out; numbers in their shortest form ("13.082", "1.0E-4").
//
// Pretty layout: "{", each member on a line of its own indented by two blanks per enclosing object,
// "\"name\" : value", "," after every member but the last, "}" on a new line at the object's own indentation; an
// array stays on the current line as "[ a, b ]" (objects inside open on that line); "{ }" and "[ ]" when empty.
// Lines are separated by base::LINE_SEPARATOR, with no line end after the last one.
class FeatureObjectMapper {
public:
    // A feature collection as an ordered JSON object: "type", "bbox", "features", "nextPageToken", "inserted",
    // "updated", "deleted", each left out when absent, the features in FeatureSerializer's form.
    boost::json::value toTree(const data::client::geojson::FeatureCollection& collection) const;

    // Compact: no blanks or line breaks between tokens.
    std::string writeValueAsString(const data::client::geojson::Feature& feature) const;
    std::string writeValueAsString(const data::client::geojson::FeatureCollection& collection) const;
    std::string writeValueAsString(const boost::json::value& value) const;

    // The pretty layout above.
    std::string writePretty(const data::client::geojson::FeatureCollection& collection) const;
    std::string writePretty(const boost::json::value& value) const;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
