/*
 * Declares the asynchronous, abstract face of the interactive map API, which callers hold and
 * implementations fill in. Each operation names the catalog by its ZRI and the layer by its id,
 * and delivers its result through a Future. Arguments come by reference, so an implementation that
 * goes on working after it has returned must hold copies of what it still needs.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/json/geojson/Statistics.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapEndpoints.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::interactiveMap {

using geojson::FeatureModificationList;
using geojson::Statistics;

// The interactive map API v1 of a catalog: GeoJSON features read by box, ids, page and search (box and id reads
// split when the answer is too large), written, modified and deleted, and a layer's statistics.
class InteractiveMapService {
public:
    // Virtual, so that an implementation can be destroyed through a pointer to this class.
    virtual ~InteractiveMapService() = default;

    // The settings stand ahead of context and version because parameters with defaults must come
    // last. Defaults are taken from the static type of the call, so an override that states others
    // would answer differently through this interface.
    virtual Future<FeatureCollection> getFeatureCollectionByBbox(
        const zri::ZRI& zri, const std::string& layerId, const BoundingBox& bbox,
        const std::vector<SearchParam>& searchParam, const std::set<std::string>& selection,
        std::optional<std::int32_t> limit, const ClusteringOptions& clustering, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context = std::nullopt,
        std::optional<std::int64_t> version = std::nullopt) = 0;
    // Takes no limit, unlike the other feature reads.
    virtual Future<FeatureCollection> getFeatureCollectionByIds(
        const zri::ZRI& zri, const std::string& layerId, const std::vector<std::string>& ids,
        const std::set<std::string>& selection, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context = std::nullopt, std::optional<std::int64_t> version = std::nullopt,
        std::optional<std::string> author = std::nullopt) = 0;
    // The page token may be absent here, while GetFeatureCollectionByIterate holds a plain string.
    virtual Future<FeatureCollection> getFeatureCollectionByIterate(
        const zri::ZRI& zri, const std::string& layerId, std::optional<std::string> pageToken,
        const std::set<std::string>& selection, std::optional<std::int32_t> limit, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context = std::nullopt,
        std::optional<std::int64_t> version = std::nullopt) = 0;
    // Its record does not list 513 as an acceptable status, as the box and id records do.
    virtual Future<FeatureCollection> getFeatureCollectionBySearchParam(
        const zri::ZRI& zri, const std::string& layerId, const std::vector<SearchParam>& searchParam,
        const std::set<std::string>& selection, std::optional<std::int32_t> limit, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context = std::nullopt, std::optional<std::int64_t> version = std::nullopt,
        std::optional<std::string> author = std::nullopt) = 0;
    virtual Future<Statistics> getIMLStatistics(const zri::ZRI& zri, const std::string& layerId,
                                                const HandlerSettings& settings) = 0;
    // PutFeatureCollection carries the body as text, so the collection has to be serialized before
    // the record is built.
    virtual Future<FeatureCollection> putFeatureCollection(const zri::ZRI& zri, const std::string& layerId,
                                                           const FeatureCollection& featureCollection,
                                                           const HandlerSettings& settings) = 0;
    // The record sends e=patch and ne=create with every request; only the transactional flag is
    // the caller's choice.
    virtual Future<FeatureCollection> postFeatureModifications(const zri::ZRI& zri, const std::string& layerId,
                                                               const FeatureModificationList& featureModificationList,
                                                               bool transactional, const HandlerSettings& settings) = 0;
    // The one writing operation here that takes a context.
    virtual Future<FeatureCollection> deleteFeatures(const zri::ZRI& zri, const std::string& layerId,
                                                     const std::vector<std::string>& ids,
                                                     const HandlerSettings& settings,
                                                     std::optional<InteractiveMapContext> context = std::nullopt) = 0;
};

}  // namespace ostrel::platform::data::client::service::interactiveMap
