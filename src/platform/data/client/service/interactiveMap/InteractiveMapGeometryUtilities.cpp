/*
 * Breaks one GeoJSON geometry into at most four smaller ones. The geometry goes to planar form, is
 * intersected with the boxes that InteractiveMapUtilities::splitBBox makes of its envelope, loses
 * repeated and covered pieces and goes back to GeoJSON. Only splitGeometry checks its input;
 * splitNonCompositeGeometry cuts whatever it gets, so a direct caller asks
 * canSplitNonCompositeGeometry first.
 */
#include "platform/data/client/service/interactiveMap/InteractiveMapGeometryUtilities.h"

#include <cmath>
#include <stdexcept>
#include <variant>

#include "platform/data/client/service/interactiveMap/InteractiveMapUtilities.h"

namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapGeometryUtilities {

bool canSplitNonCompositeGeometry(const geojson::Geometry& geometry) {
    const auto envelope = GeoJsonGeometryAsPlanar{geometry}.toPlanar().envelope();
    // Exactly 180 degrees still passes, while an envelope from -100 to 100 is 200 wide and is
    // refused.
    if (std::abs(envelope.westLongitude - envelope.eastLongitude) > 180.0) return false;
    return InteractiveMapUtilities::canBeSplit(envelope);
}

std::vector<geojson::Geometry> splitGeometry(const geojson::Geometry& geometry) {
    // The point test stands first, so a point is refused without a planar conversion.
    if (std::holds_alternative<geojson::Point>(geometry.kind()) || !canSplitNonCompositeGeometry(geometry)) {
        throw std::invalid_argument("Cannot split geometry: " + geometry.toString());
    }
    return splitNonCompositeGeometry(geometry);
}

std::vector<geojson::Geometry> splitNonCompositeGeometry(const geojson::Geometry& geometry) {
    const auto planar = GeoJsonGeometryAsPlanar{geometry}.toPlanar();
    const auto boxes = mutableSeqToImmutable(InteractiveMapUtilities::splitBBox(planar.envelope()));
    std::vector<geojson::Geometry> out;
    for (const auto& piece : removeRedundantObjects(cutGeometryIntoPieces(planar, boxes))) {
        out.push_back(PlanarGeometryAsGeoJson{piece}.toGeoJson());
    }
    return out;
}

std::vector<PlanarGeometry> cutGeometryIntoPieces(const PlanarGeometry& geometry,
                                                  const std::vector<geojson::BoundingBox>& boxes) {
    std::vector<PlanarGeometry> pieces;
    for (const auto& box : boxes) {
        auto piece = geometry.intersection(BoundingBoxAsPlanarGeometry{box}.toPlanarGeometry());
        if (piece.isEmpty()) continue;
        // A line that runs along the border of two boxes can come back whole from both, hence the
        // search through the earlier pieces.
        bool repeated = false;
        for (const auto& earlier : pieces) {
            if (earlier.equalsExact(piece)) {
                repeated = true;
                break;
            }
        }
        if (!repeated) pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::vector<PlanarGeometry> removeRedundantObjects(const std::vector<PlanarGeometry>& pieces) {
    std::vector<PlanarGeometry> kept;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        bool covered = false;
        for (std::size_t j = 0; j < pieces.size() && !covered; ++j) {
            // Where a polygon's edge lies on a box border, the neighbouring box yields just that
            // edge as a line, which the polygon piece covers. Exactly equal pieces are exempt, or
            // two of them would remove each other.
            covered = j != i && !pieces[j].equalsExact(pieces[i]) && pieces[j].covers(pieces[i]);
        }
        if (!covered) kept.push_back(pieces[i]);
    }
    return kept;
}

}  // namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapGeometryUtilities
