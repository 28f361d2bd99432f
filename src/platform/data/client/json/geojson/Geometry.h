#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/JsonRecords.h"

namespace ostrel::platform::data::client::geojson {

// A GeoJSON position: longitude, latitude and optionally altitude.
using Position = std::vector<double>;

struct Point {
    static constexpr std::string_view type = "Point";
    Position coordinates;
    bool operator==(const Point&) const = default;
};
BOOST_DESCRIBE_STRUCT(Point, (), (coordinates))

struct LineString {
    static constexpr std::string_view type = "LineString";
    std::vector<Position> coordinates;
    bool operator==(const LineString&) const = default;
};
BOOST_DESCRIBE_STRUCT(LineString, (), (coordinates))

struct Polygon {
    static constexpr std::string_view type = "Polygon";
    std::vector<std::vector<Position>> coordinates;
    bool operator==(const Polygon&) const = default;
};
BOOST_DESCRIBE_STRUCT(Polygon, (), (coordinates))

struct MultiPoint {
    static constexpr std::string_view type = "MultiPoint";
    std::vector<Position> coordinates;
    bool operator==(const MultiPoint&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultiPoint, (), (coordinates))

struct MultiLineString {
    static constexpr std::string_view type = "MultiLineString";
    std::vector<std::vector<Position>> coordinates;
    bool operator==(const MultiLineString&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultiLineString, (), (coordinates))

struct MultiPolygon {
    static constexpr std::string_view type = "MultiPolygon";
    std::vector<std::vector<std::vector<Position>>> coordinates;
    bool operator==(const MultiPolygon&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultiPolygon, (), (coordinates))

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
