/*
 * Configures the generic splitter for four kinds of feature read: by ids, by bounding box, by tile
 * and by search geometry. Each factory passes in small functions that take the criterion out of a
 * request, tell whether it can shrink, split it, put a part back into a copy of the request, and
 * describe the request for errors. Nothing is sent here; the splitter calls these functions later,
 * while a read is running.
 */
#include "platform/data/client/service/interactiveMap/GetFeaturesResponseTooLargeHelper.h"

#include "platform/data/client/service/interactiveMap/InteractiveMapGeometryUtilities.h"

namespace ostrel::platform::data::client::service::interactiveMap::ResponseTooLargeHelpers {

namespace {

// Joins with a comma and a space, so the ids a and b give "a, b".
std::string idsText(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += (out.empty() ? "" : ", ") + id;
    return out;
}

}  // namespace

IdsResponseTooLargeHelper getFeatureCollectionByIds(std::shared_ptr<HttpHandler> httpHandler, SplitLimits limits) {
    // A list needs two ids to be split; a single id that is still too large ends in an error
    // instead of being sent again unchanged.
    return IdsResponseTooLargeHelper(
        std::move(httpHandler), [](const GetFeatureCollectionByIds& r) { return r.ids(); },
        [](const std::vector<std::string>& ids) { return ids.size() >= 2; },
        [](const std::vector<std::string>& ids) { return InteractiveMapUtilities::splitSequence(ids); },
        [](const GetFeatureCollectionByIds& r, const std::vector<std::string>& ids) { return r.withIds(ids); },
        [](const GetFeatureCollectionByIds& r) {
            // Lists every id of the request, so the message of a failed part shows just the ids of
            // that part.
            return "get featureCollection by IDs [" + idsText(r.ids()) + "] for " + r.layerId();
        },
        limits);
}

BboxResponseTooLargeHelper getFeatureCollectionByBbox(std::shared_ptr<HttpHandler> httpHandler, SplitLimits limits) {
    // The same box test guards the split: splitBBox is asked only for a box that canBeSplit has
    // accepted.
    return BboxResponseTooLargeHelper(
        std::move(httpHandler), [](const GetFeatureCollectionByBbox& r) { return r.bbox(); },
        [](const BoundingBox& b) { return InteractiveMapUtilities::canBeSplit(b); },
        [](const BoundingBox& b) { return InteractiveMapUtilities::splitBBox(b); },
        [](const GetFeatureCollectionByBbox& r, const BoundingBox& b) { return r.withBbox(b); },
        [](const GetFeatureCollectionByBbox& r) {
            return "get featureCollection by bbox [" + r.bbox().toString() + "] for " + r.layerId();
        },
        limits);
}

TileResponseTooLargeHelper getFeatureCollectionByTile(std::shared_ptr<HttpHandler> httpHandler, SplitLimits limits) {
    // The tile is a plain field of the request, so a part is made by overwriting it in a copy;
    // layer and other settings carry over.
    return TileResponseTooLargeHelper(
        std::move(httpHandler), [](const GetFeatureCollectionByTile& r) { return r.tile; },
        [](const Tile& t) { return InteractiveMapUtilities::canTileBeSplit(t); },
        [](const Tile& t) { return InteractiveMapUtilities::splitTile(t); },
        [](const GetFeatureCollectionByTile& r, const Tile& t) {
            auto copy = r;
            copy.tile = t;
            return copy;
        },
        [](const GetFeatureCollectionByTile& r) {
            return "get featureCollection by tile [" + r.tile.tileId + "] for " + r.layerId;
        },
        limits);
}

GeometryResponseTooLargeHelper getFeatureCollectionBySpatialSearchGeometry(std::shared_ptr<HttpHandler> httpHandler,
                                                                           SplitLimits limits) {
    // Works on the geometry as a whole; the new parts replace the field in a copy, as for tiles.
    return GeometryResponseTooLargeHelper(
        std::move(httpHandler), [](const GetFeatureCollectionBySpatialSearchGeometry& r) { return r.geometry; },
        [](const Geometry& g) {
            // A point is ruled out first, so canSplitNonCompositeGeometry is never asked about
            // one; a point whose answer is too large fails the read.
            return !std::holds_alternative<geojson::Point>(g.kind()) &&
                   InteractiveMapGeometryUtilities::canSplitNonCompositeGeometry(g);
        },
        [](const Geometry& g) { return InteractiveMapGeometryUtilities::splitGeometry(g); },
        [](const GetFeatureCollectionBySpatialSearchGeometry& r, const Geometry& g) {
            auto copy = r;
            copy.geometry = g;
            return copy;
        },
        [](const GetFeatureCollectionBySpatialSearchGeometry& r) {
            return "get featureCollection by spatial search geometry [" + r.geometry.toString() + "] for " + r.layerId;
        },
        limits);
}

}  // namespace ostrel::platform::data::client::service::interactiveMap::ResponseTooLargeHelpers
