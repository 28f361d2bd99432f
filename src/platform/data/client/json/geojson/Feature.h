#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/data/client/json/geojson/Geometry.h"

namespace ostrel::platform::data::client::geojson {

// A GeoJSON feature: "type" (always "Feature"), the optional "id" (text), "bbox" (numbers), "geometry" and
// "properties" (an object), and the members outside that set, kept as custom members. Written in that order with
// absent members left out; equal when every member is.
class Feature {
public:
    static constexpr std::string_view TYPE = "Feature";

    Feature(std::optional<std::string> id, std::optional<std::vector<double>> bbox, std::optional<Geometry> geometry,
            std::optional<boost::json::object> properties, std::optional<boost::json::object> customMembers);

    const std::string& getType() const { return type_; }
    const std::optional<std::string>& getId() const { return id_; }
    const std::optional<std::vector<double>>& getBbox() const { return bbox_; }
    const std::optional<Geometry>& getGeometry() const { return geometry_; }
    const std::optional<boost::json::object>& getProperties() const { return properties_; }
    // The members outside the GeoJSON set, or none when there are none.
    const std::optional<boost::json::object>& getCustomMembers() const { return customMembers_; }

    boost::json::value toJson() const;
    // Reads a feature; a value that is no feature object ("type" other than "Feature" included) fails with
    // JsonRecordException naming what does not fit.
    static Feature fromJson(const boost::json::value& json);

    bool operator==(const Feature&) const = default;

    // A feature from its JSON text: malformed text and JSON that is no feature both fail with JsonRecordException
    // (the parser's or the mapping's message).
    class JsonBuilder {
    public:
        explicit JsonBuilder(std::string text) : text_(std::move(text)) {}
        Feature build() const;

    private:
        std::string text_;
    };

private:
    std::string type_{TYPE};
    std::optional<std::string> id_;
    std::optional<std::vector<double>> bbox_;
    std::optional<Geometry> geometry_;
    std::optional<boost::json::object> properties_;
    std::optional<boost::json::object> customMembers_;
};

struct FeatureFormat {
    boost::json::value write(const Feature& feature) const { return feature.toJson(); }
    Feature read(const boost::json::value& json) const { return Feature::fromJson(json); }
};

inline FeatureFormat jsonFormat(base::json::FormatTag<Feature>) {
    return {};
}

}  // namespace ostrel::platform::data::client::geojson
