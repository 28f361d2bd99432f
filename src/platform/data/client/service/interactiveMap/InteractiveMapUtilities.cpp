/*
 * Does the arithmetic for cutting large reads into smaller ones and joining their answers. Boxes
 * and tiles are cut into parts that cover the same area, id lists into runs that fit a URI, and
 * the partial collections are merged without repeats. The checks are separate from the cuts:
 * splitBBox does not consult canBeSplit, nor splitTile canTileBeSplit, so a caller that splits
 * repeatedly must ask them to come to an end. The functions share no state.
 */
#include "platform/data/client/service/interactiveMap/InteractiveMapUtilities.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/data/client/http/UriUtils.h"
#include "qev/util/MercatorQuad.h"
#include "qev/util/OstrelQuad.h"

namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapUtilities {

namespace {

using qev::util::MercatorQuad;
using qev::util::OstrelQuad;

std::int64_t parseLongKey(const std::string& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "12a" stops early, and a value beyond 64 bits
    // sets ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw std::invalid_argument("Invalid tile id: [" + text + "]");
    }
    return value;
}

// "tms" counts rows from the south: z_x_y with the row flipped.
MercatorQuad fromTms(const std::string& text) {
    const MercatorQuad flipped = MercatorQuad::fromZxy(text);
    // Level 2 has 4 rows, so row 1 from the south becomes 4 - 1 - 1 = 2. The flip is its own
    // inverse, and tmsText uses the same sum to go back.
    const std::int64_t rows = std::int64_t{1} << flipped.getLevel();
    return MercatorQuad(flipped.getX(), rows - 1 - flipped.getY(), flipped.getLevel());
}

std::string tmsText(const MercatorQuad& quad) {
    const std::int64_t rows = std::int64_t{1} << quad.getLevel();
    return std::to_string(quad.getLevel()) + "_" + std::to_string(quad.getX()) + "_" +
           std::to_string(rows - 1 - quad.getY());
}

MercatorQuad mercatorOf(const Tile& tile) {
    switch (tile.tileType) {
        case TileType::QUADKEY:
            return MercatorQuad::fromQuadKey(tile.tileId);
        case TileType::WEB:
            return MercatorQuad::fromZxy(tile.tileId);
        case TileType::TMS:
            return fromTms(tile.tileId);
        // This scheme is no Mercator quad; tileLevel and splitTile handle it before they call
        // here.
        case TileType::OSTREL:
            break;
    }
    throw std::invalid_argument("Invalid tile id: [" + tile.tileId + "]");
}

// A cheap key that equal features share: the id and the geometry's text.
std::string featureKey(const geojson::Feature& f) {
    // Sharing a key does not prove equality: a missing id and an empty one look alike here, so the
    // merge still compares the features themselves.
    return f.getId().value_or("") + '\n' + (f.getGeometry() ? f.getGeometry()->toJson() : std::string());
}

}  // namespace

bool canBeSplit(const BoundingBox& b) {
    // One side above the minimum is enough, and a side of exactly the minimum does not count.
    return std::abs(b.northLatitude - b.southLatitude) > MIN_BBOX_SIZE ||
           std::abs(b.eastLongitude - b.westLongitude) > MIN_BBOX_SIZE;
}

std::vector<BoundingBox> splitBBox(const BoundingBox& bbox) {
    // West greater than east marks a box that crosses the antimeridian; the mean of its longitudes
    // would lie on the wrong side of the globe.
    return bbox.westLongitude > bbox.eastLongitude ? splitByAntimeridian(bbox) : splitBBoxByCenter(bbox);
}

std::vector<BoundingBox> splitByAntimeridian(const BoundingBox& b) {
    const double w = b.westLongitude, s = b.southLatitude, e = b.eastLongitude, n = b.northLatitude;
    const double m = (s + n) / 2;
    // The cut in longitude is at 180, not at the middle. West 170, east -170, south 0 and north 10
    // give 170..180 and -180..-170, each halved at latitude 5.
    return {{w, s, 180.0, m}, {w, m, 180.0, n}, {-180.0, s, e, m}, {-180.0, m, e, n}};
}

std::vector<BoundingBox> splitBBoxByCenter(const BoundingBox& b) {
    const double w = b.westLongitude, s = b.southLatitude, e = b.eastLongitude, n = b.northLatitude;
    const double mLat = (s + n) / 2, mLon = (w + e) / 2;
    // The order is south-west, north-west, south-east, north-east. Neighbours share their edges,
    // so a feature on one can be delivered twice; the merge drops the repeat.
    return {{w, s, mLon, mLat}, {w, mLat, mLon, n}, {mLon, s, e, mLat}, {mLon, mLat, e, n}};
}

// Packs the ids, in order, into as few reads as a greedy pass gives, each read being the template
// with its own ids. No ids give no reads.
std::vector<GetFeatureCollectionByIds> splitByLength(const std::string& layerId, const std::vector<std::string>& ids,
                                                     const std::set<std::string>& selection,
                                                     std::optional<InteractiveMapContext> context,
                                                     std::optional<std::int64_t> version,
                                                     std::optional<std::string> author) {
    const GetFeatureCollectionByIds templateRead(layerId, {}, selection, context, version, author);
    // The URI text of the template without a base URL: its path and query.
    const std::string base = "http://h";
    const auto templateLength = static_cast<std::int64_t>(templateRead.asHttpRequest(base).uri.size() - base.size());
    // The domain is reserved at its maximum length because the real base URL is not known here.
    const std::int64_t budget = MAX_URI_LENGTH - MAX_DOMAIN_NAME_LENGTH - templateLength;
    std::vector<std::vector<std::string>> chunks;
    std::int64_t running = 0;
    for (const auto& id : ids) {
        // Measured in encoded form, since escaping can make an id longer in the URI than in
        // memory.
        const auto length = static_cast<std::int64_t>(UriUtils::queryEncode(id).size());
        running += length + ID_CHUNK_ADDITIONAL_LENGTH;
        if (running < budget && !chunks.empty()) {
            chunks.back().push_back(id);
        } else if (running < budget) {
            chunks.push_back({id});
        } else {
            // Also taken by an id that exceeds the budget alone: it gets its own read instead of
            // being dropped. With a budget of 100, ids of 40 and an addition of 3, the sum runs
            // 43, 86, 129; the third id opens a new chunk and the sum restarts at 40.
            chunks.push_back({id});
            running = length;
        }
    }
    std::vector<GetFeatureCollectionByIds> reads;
    reads.reserve(chunks.size());
    for (auto& chunk : chunks) reads.push_back(templateRead.withIds(std::move(chunk)));
    return reads;
}

int tileLevel(const Tile& tile) {
    if (tile.tileType == TileType::OSTREL) return OstrelQuad(parseLongKey(tile.tileId)).getLevel();
    return mercatorOf(tile).getLevel();
}

bool canTileBeSplit(const Tile& tile) {
    try {
        // An id that does not parse makes tileLevel throw, which here means "not splittable";
        // splitTile lets the same exception through.
        return tileLevel(tile) < MAX_TILE_ZOOM_LEVEL;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<Tile> splitTile(const Tile& tile) {
    std::vector<Tile> out;
    if (tile.tileType == TileType::OSTREL) {
        for (auto key : OstrelQuad(parseLongKey(tile.tileId)).getChildrenLongKeys()) {
            out.push_back({std::to_string(key), tile.tileType});
        }
        return out;
    }
    for (const auto& child : mercatorOf(tile).getChildren()) {
        switch (tile.tileType) {
            case TileType::QUADKEY:
                out.push_back({child.getQuadKey(), tile.tileType});
                break;
            case TileType::TMS:
                // The children are computed on the flipped row and flipped back at their own
                // level. Tile 1_0_0 is row 1 from the north, its children have rows 2 and 3 of 4,
                // and these come out as 1 and 0.
                out.push_back({tmsText(child), tile.tileType});
                break;
            // Only WEB gets here, as OSTREL has returned above.
            default:
                out.push_back({child.getZxy(), tile.tileType});
                break;
        }
    }
    return out;
}

FeatureCollection mergeFeatureCollection(const std::vector<FeatureCollection>& collections) {
    return mergeFeatureCollectionWithLimit(collections, nullptr);
}

FeatureCollection mergeFeatureCollectionWithLimit(const std::vector<FeatureCollection>& collections,
                                                  const std::shared_ptr<FeatureCounter>& featureCounter) {
    // Without a counter the limit is the largest size_t, in effect none. Only the counter's limit
    // is read; its ids are neither consulted nor changed.
    const std::size_t limit =
        featureCounter ? static_cast<std::size_t>(featureCounter->featureLimit()) : static_cast<std::size_t>(-1);
    std::vector<geojson::Feature> kept;
    std::unordered_map<std::string, std::vector<std::size_t>> seen;
    for (const auto& collection : collections) {
        if (!collection.features) continue;
        for (const auto& feature : *collection.features) {
            // Tested against the features kept, so repeats use up none of the limit: with limit 3,
            // [A, B] and [B, C] give A, B, C.
            if (kept.size() >= limit) break;
            auto& bucket = seen[featureKey(feature)];
            bool duplicate = false;
            for (auto index : bucket) {
                if (kept[index] == feature) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) continue;
            // Buckets hold indexes because kept may reallocate as it grows, which would leave
            // pointers dangling.
            bucket.push_back(kept.size());
            kept.push_back(feature);
        }
    }
    FeatureCollection out;
    // Set even when nothing was kept, so the result has an empty list and not an absent one.
    out.features = std::move(kept);
    return out;
}

}  // namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapUtilities
