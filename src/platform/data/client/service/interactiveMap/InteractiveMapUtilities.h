#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/service/interactiveMap/InteractiveMapEndpoints.h"

// Constants and pure functions of the splitting of too-large reads: which criteria can shrink and how, id lists
// cut by URI length, and the merge of partial answers.
namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapUtilities {

// The status of a read whose answer would be too large ("Response payload too large").
inline constexpr int PAYLOAD_TOO_LARGE = 513;
inline constexpr std::int32_t MAX_URI_LENGTH = 4000;
inline constexpr double MIN_BBOX_SIZE = 0.01;
inline constexpr std::int32_t MAX_TILE_ZOOM_LEVEL = 20;
inline constexpr std::int32_t MAX_DOMAIN_NAME_LENGTH = 253;
inline constexpr std::int32_t ID_CHUNK_ADDITIONAL_LENGTH = 4;

bool canBeSplit(const BoundingBox& bbox);
// At the antimeridian when west > east, else at the centre.
std::vector<BoundingBox> splitBBox(const BoundingBox& bbox);
std::vector<BoundingBox> splitByAntimeridian(const BoundingBox& bbox);
// South-west, north-west, south-east, north-east.
std::vector<BoundingBox> splitBBoxByCenter(const BoundingBox& bbox);

// The first n - n/2 elements, then the rest.
template <class T>
std::vector<std::vector<T>> splitSequence(const std::vector<T>& items) {
    const std::size_t tail = items.size() / 2;
    const auto middle = items.begin() + static_cast<std::ptrdiff_t>(items.size() - tail);
    return {std::vector<T>(items.begin(), middle), std::vector<T>(middle, items.end())};
}

// Reads by ids whose URIs stay under MAX_URI_LENGTH, the ids in order. Ids are measured as they travel,
// percent-encoded.
std::vector<GetFeatureCollectionByIds> splitByLength(const std::string& layerId, const std::vector<std::string>& ids,
                                                     const std::set<std::string>& selection,
                                                     std::optional<InteractiveMapContext> context = std::nullopt,
                                                     std::optional<std::int64_t> version = std::nullopt,
                                                     std::optional<std::string> author = std::nullopt);

// The level of a tile id of its type; std::invalid_argument for an id that is no key of it.
int tileLevel(const Tile& tile);
bool canTileBeSplit(const Tile& tile);
std::vector<Tile> splitTile(const Tile& tile);

// The features in order without exact duplicates; no other member.
FeatureCollection mergeFeatureCollection(const std::vector<FeatureCollection>& collections);
// The same, cut to the counter's limit when there is one.
FeatureCollection mergeFeatureCollectionWithLimit(const std::vector<FeatureCollection>& collections,
                                                  const std::shared_ptr<FeatureCounter>& featureCounter);

}  // namespace ostrel::platform::data::client::service::interactiveMap::InteractiveMapUtilities
