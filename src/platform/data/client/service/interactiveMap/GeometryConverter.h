#pragma once

#include <memory>
#include <string>

#include "platform/data/client/json/geojson/BoundingBox.h"
#include "platform/data/client/json/geojson/Geometry.h"

// Planar geometries over the GEOS C API: conversion from and to the GeoJSON model, and the few operations that the
// splitting of spatial searches needs. Each thread works with its own GEOS context.
namespace ostrel::platform::data::client::service::interactiveMap {

// One planar geometry (owned).
class PlanarGeometry {
public:
    struct Handle;
    explicit PlanarGeometry(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}

    // The axis-parallel bounding rectangle: west = min x, south = min y, east = max x, north = max y.
    geojson::BoundingBox envelope() const;
    bool isEmpty() const;
    // Same kind, structure and coordinates.
    bool equalsExact(const PlanarGeometry& other) const;
    // Every point of `other` lies in this one (DE-9IM covers).
    bool covers(const PlanarGeometry& other) const;
    PlanarGeometry intersection(const PlanarGeometry& other) const;
    const Handle& handle() const { return *handle_; }

private:
    std::shared_ptr<Handle> handle_;
};

namespace GeometryConverter {

// Reads the model's GeoJSON text; a text that GEOS cannot read fails with std::invalid_argument.
PlanarGeometry convertToPlanar(const geojson::Geometry& geometry);
// Writes GeoJSON (coordinates rounded to at most 8 decimal places) and reads it as a model geometry.
geojson::Geometry convertFromPlanar(const PlanarGeometry& geometry);
// The box's rectangle; a line or a point when it has no width or no height.
PlanarGeometry toPlanarGeometry(const geojson::BoundingBox& bbox);

}  // namespace GeometryConverter

struct GeoJsonGeometryAsPlanar {
    const geojson::Geometry& geometry;
    PlanarGeometry toPlanar() const { return GeometryConverter::convertToPlanar(geometry); }
};

struct PlanarGeometryAsGeoJson {
    const PlanarGeometry& geometry;
    geojson::Geometry toGeoJson() const { return GeometryConverter::convertFromPlanar(geometry); }
};

struct BoundingBoxAsPlanarGeometry {
    const geojson::BoundingBox& bbox;
    PlanarGeometry toPlanarGeometry() const { return GeometryConverter::toPlanarGeometry(bbox); }
};

}  // namespace ostrel::platform::data::client::service::interactiveMap
