/*
 * Declares the interactive map client, whose operations take one of two routes: a helper that can
 * split a request, or the private template run, which sends exactly one. Both routes share the
 * HTTP handler and the executor of the execution context. An operation returns a future, and
 * requests that fail or are refused are reported through it.
 */
#pragma once

#include <memory>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/service/interactiveMap/GetFeaturesResponseTooLargeHelper.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapService.h"

namespace ostrel::platform::data::client::service::interactiveMap {

// The interactive map client over the request pipeline. Box and id reads go through their splitters; the tile and
// geometry splitters are built for completeness and never called. Holds no mutable state.
class DefaultInteractiveMapService final : public InteractiveMapService {
public:
    // The split limits reach the four helpers and nothing else, so they have no effect on
    // operations that go through run.
    DefaultInteractiveMapService(std::shared_ptr<HttpHandler> httpHandler,
                                 ClientExecutionContext clientExecutionContext, SplitLimits splitLimits = {});

    Future<FeatureCollection> getFeatureCollectionByBbox(
        const zri::ZRI& zri, const std::string& layerId, const BoundingBox& bbox,
        const std::vector<SearchParam>& searchParam, const std::set<std::string>& selection,
        std::optional<std::int32_t> limit, const ClusteringOptions& clustering, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version) override;
    // The read is all or nothing: when one chunk fails, the whole future fails and the features of
    // the other chunks are dropped.
    Future<FeatureCollection> getFeatureCollectionByIds(const zri::ZRI& zri, const std::string& layerId,
                                                        const std::vector<std::string>& ids,
                                                        const std::set<std::string>& selection,
                                                        const HandlerSettings& settings,
                                                        std::optional<InteractiveMapContext> context,
                                                        std::optional<std::int64_t> version,
                                                        std::optional<std::string> author) override;
    // Gives a single page; a caller that wants the whole layer has to call again with a new page
    // token.
    Future<FeatureCollection> getFeatureCollectionByIterate(
        const zri::ZRI& zri, const std::string& layerId, std::optional<std::string> pageToken,
        const std::set<std::string>& selection, std::optional<std::int32_t> limit, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version) override;
    Future<FeatureCollection> getFeatureCollectionBySearchParam(
        const zri::ZRI& zri, const std::string& layerId, const std::vector<SearchParam>& searchParam,
        const std::set<std::string>& selection, std::optional<std::int32_t> limit, const HandlerSettings& settings,
        std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version,
        std::optional<std::string> author) override;
    Future<Statistics> getIMLStatistics(const zri::ZRI& zri, const std::string& layerId,
                                        const HandlerSettings& settings) override;
    Future<FeatureCollection> putFeatureCollection(const zri::ZRI& zri, const std::string& layerId,
                                                   const FeatureCollection& featureCollection,
                                                   const HandlerSettings& settings) override;
    // The answer is read as a feature collection, not as a list of modifications like the one
    // sent.
    Future<FeatureCollection> postFeatureModifications(const zri::ZRI& zri, const std::string& layerId,
                                                       const FeatureModificationList& featureModificationList,
                                                       bool transactional, const HandlerSettings& settings) override;
    Future<FeatureCollection> deleteFeatures(const zri::ZRI& zri, const std::string& layerId,
                                             const std::vector<std::string>& ids, const HandlerSettings& settings,
                                             std::optional<InteractiveMapContext> context) override;

private:
    // Defined in the source file, so it can be instantiated only there. The layer id is appended
    // to prefix as it is, so prefix must end with a space.
    template <class T>
    Future<T> run(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint, const HandlerSettings& settings,
                  std::string prefix, std::string layerId);

    // Must stay declared before the helpers: they are built from this member, and members are
    // initialized in declaration order.
    std::shared_ptr<HttpHandler> httpHandler_;
    // Source of the executor for the continuations of requests.
    ClientExecutionContext clientExecutionContext_;
    // Takes the chunks already made by length, so a read by ids can be divided twice: first by the
    // length of the request, then by the size of an answer.
    IdsResponseTooLargeHelper responseTooLargeHelperForIdsRequest_;
    BboxResponseTooLargeHelper responseTooLargeHelperForBboxRequest_;
    TileResponseTooLargeHelper responseTooLargeHelperForTileRequest_;
    GeometryResponseTooLargeHelper responseTooLargeHelperForGeometryRequest_;
};

}  // namespace ostrel::platform::data::client::service::interactiveMap
