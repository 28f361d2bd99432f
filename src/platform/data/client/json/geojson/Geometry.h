#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/FixedText.h"

namespace ostrel::platform::data::client::geojson {

// A GeoJSON position: longitude, latitude and optionally altitude.
using Position = std::vector<double>;

// A geometry that is its coordinates alone, nested as deep as its kind needs; `type` is its GeoJSON "type".
template <class Coordinates, base::text::FixedText Type>
struct CoordinateGeometry {
    static constexpr std::string_view type = Type.view();
    Coordinates coordinates;
    bool operator==(const CoordinateGeometry&) const = default;
    BOOST_DESCRIBE_CLASS(CoordinateGeometry, (), (coordinates), (), ())
};

using Point = CoordinateGeometry<Position, "Point">;
using LineString = CoordinateGeometry<std::vector<Position>, "LineString">;
using Polygon = CoordinateGeometry<std::vector<std::vector<Position>>, "Polygon">;
using MultiPoint = CoordinateGeometry<std::vector<Position>, "MultiPoint">;
using MultiLineString = CoordinateGeometry<std::vector<std::vector<Position>>, "MultiLineString">;
using MultiPolygon = CoordinateGeometry<std::vector<std::vector<std::vector<Position>>>, "MultiPolygon">;

class Geometry;

struct GeometryCollection {
    static constexpr std::string_view type = "GeometryCollection";
    std::vector<Geometry> geometries;
    bool operator==(const GeometryCollection&) const;
};
BOOST_DESCRIBE_STRUCT(GeometryCollection, (), (geometries))

// A GeoJSON geometry of one of the seven kinds. Its JSON form is the GeoJSON object ("type" first); reading one
// with another or no "type", or without its "coordinates" ("geometries"), fails with JsonRecordException.
class Geometry {
public:
    using Kind =
        std::variant<Point, LineString, Polygon, MultiPoint, MultiLineString, MultiPolygon, GeometryCollection>;

    Geometry(Kind kind) : kind_(std::move(kind)) {}

    const Kind& kind() const { return kind_; }
    std::string_view type() const;
    // The GeoJSON text (compact, members in order), also its text form.
    std::string toJson() const;
    std::string toString() const { return toJson(); }

    static Geometry fromJson(const boost::json::value& json);

    bool operator==(const Geometry&) const = default;

private:
    Kind kind_;
};

inline bool GeometryCollection::operator==(const GeometryCollection& o) const {
    return geometries == o.geometries;
}

struct GeometryFormat {
    boost::json::value write(const Geometry& geometry) const;
    Geometry read(const boost::json::value& json) const { return Geometry::fromJson(json); }
};

inline GeometryFormat jsonFormat(base::json::FormatTag<Geometry>) {
    return {};
}

}  // namespace ostrel::platform::data::client::geojson
