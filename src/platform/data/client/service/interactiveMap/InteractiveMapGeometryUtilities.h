#pragma once

#include <vector>

#include "platform/data/client/service/interactiveMap/GeometryConverter.h"

// The cut of a spatial-search geometry along the quadrants of its envelope.
namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapGeometryUtilities {

// The pieces of the geometry in its envelope's south-west, north-west, south-east and north-east quadrants,
// without empty, repeated or covered pieces. A point, a geometry wider than 180 degrees and one whose envelope is
// at most 0.01 degrees both ways fail with std::invalid_argument "Cannot split geometry: <GeoJSON>".
std::vector<geojson::Geometry> splitGeometry(const geojson::Geometry& geometry);
// Whether the envelope is at most 180 degrees wide and more than 0.01 degrees in one direction.
bool canSplitNonCompositeGeometry(const geojson::Geometry& geometry);
std::vector<geojson::Geometry> splitNonCompositeGeometry(const geojson::Geometry& geometry);
// The non-empty intersections with each box, in box order, without exact repeats.
std::vector<PlanarGeometry> cutGeometryIntoPieces(const PlanarGeometry& geometry,
                                                  const std::vector<geojson::BoundingBox>& boxes);
// Without the pieces that another, not exactly equal piece covers (judged against the whole list).
std::vector<PlanarGeometry> removeRedundantObjects(const std::vector<PlanarGeometry>& pieces);

template <class T>
const std::vector<T> mutableSeqToImmutable(std::vector<T> items) {
    return items;
}

}  // namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapGeometryUtilities
