/*
 * Turns interactive map operations into HTTP requests and their JSON answers into futures of model
 * objects. Reads by box and by ids are passed to helpers that can split a request when its answer
 * is too large; the other operations send a single request through run. Reads by ids are split
 * before sending as well, and their partial results are joined in order and merged. Continuations
 * run on the executor of the client's execution context, which they hold by reference, so it must
 * outlive the pending futures.
 */
#include "platform/data/client/service/interactiveMap/DefaultInteractiveMapService.h"

#include <utility>

namespace ostrel::platform::data::client::service::interactiveMap {

namespace {

// The collections of the chunk reads, awaited in chunk order, so that the first failing chunk is the one reported.
Future<std::vector<FeatureCollection>> inOrder(std::vector<Future<FeatureCollection>> reads,
                                               base::runtime::Executor& executor) {
    // The chain starts from a ready empty list and grows by one read per step: for reads A, B and
    // C it holds [], [A], [A, B] and [A, B, C]. When B fails, the step for C is skipped, although
    // C's request has been issued already.
    auto all = Future<std::vector<FeatureCollection>>::ready({});
    for (auto& read : reads) {
        // The read is captured by value, because the vector that holds it is gone by the time a
        // later step runs.
        all = all.flatMap(
            [read, &executor](const std::vector<FeatureCollection>& sofar) {
                return read.map(
                    [sofar](const FeatureCollection& c) {
                        // The earlier result is only readable here, so it is copied and the copy
                        // extended.
                        auto next = sofar;
                        next.push_back(c);
                        return next;
                    },
                    executor);
            },
            executor);
    }
    return all;
}

}  // namespace

// The helpers are given the member httpHandler_, not the parameter of nearly the same name, which
// is empty once it has been moved from.
DefaultInteractiveMapService::DefaultInteractiveMapService(std::shared_ptr<HttpHandler> httpHandler,
                                                           ClientExecutionContext clientExecutionContext,
                                                           SplitLimits splitLimits)
    : httpHandler_(std::move(httpHandler)),
      clientExecutionContext_(clientExecutionContext),
      responseTooLargeHelperForIdsRequest_(
          ResponseTooLargeHelpers::getFeatureCollectionByIds(httpHandler_, splitLimits)),
      responseTooLargeHelperForBboxRequest_(
          ResponseTooLargeHelpers::getFeatureCollectionByBbox(httpHandler_, splitLimits)),
      responseTooLargeHelperForTileRequest_(
          ResponseTooLargeHelpers::getFeatureCollectionByTile(httpHandler_, splitLimits)),
      responseTooLargeHelperForGeometryRequest_(
          ResponseTooLargeHelpers::getFeatureCollectionBySpatialSearchGeometry(httpHandler_, splitLimits)) {}

// Sends one request and reads a 200 answer as a T. For any other status the failure text is put
// together from prefix, layer id and status: "delete features for " and layer "roads" give "delete
// features for roads with unexpected status code", followed by the status.
template <class T>
Future<T> DefaultInteractiveMapService::run(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint,
                                            const HandlerSettings& settings, std::string prefix, std::string layerId) {
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_->executeRequest(RequestTemplate(zri, std::move(endpoint)), settings)
        .flatMap(
            [&executor, prefix, layerId](const HttpResponse& r) -> Future<T> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<T>(
                        r, prefix + layerId + " with unexpected status code " + statusText(r.status), executor);
                }
                base::runtime::Promise<T> promise;
                // The parse is passed to the promise as a callable, so that a body that cannot be
                // read as T can fail the returned future like any other bad answer.
                promise.setWith([&] {
                    return DataClientJsonFormats::JsonFormats.read<T>(JsonMarshalling::readJsonText(r.entity));
                });
                return promise.future();
            },
            executor);
}

Future<FeatureCollection> DefaultInteractiveMapService::getFeatureCollectionByBbox(
    const zri::ZRI& zri, const std::string& layerId, const BoundingBox& bbox,
    const std::vector<SearchParam>& searchParam, const std::set<std::string>& selection,
    std::optional<std::int32_t> limit, const ClusteringOptions& clustering, const HandlerSettings& settings,
    std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version) {
    GetFeatureCollectionByBbox request(layerId, bbox, searchParam, selection, limit, clustering, context, version);
    // The limit is used twice, in the request and in the counter for the splitter, since a limit
    // that applies to each part would not bound the features of all parts together.
    return responseTooLargeHelperForBboxRequest_.getFeatureCollectionWithSplitting(
        request, zri, settings, clientExecutionContext_.executionContext(), FeatureCounter::apply(limit));
}

Future<FeatureCollection> DefaultInteractiveMapService::getFeatureCollectionByIds(
    const zri::ZRI& zri, const std::string& layerId, const std::vector<std::string>& ids,
    const std::set<std::string>& selection, const HandlerSettings& settings,
    std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version,
    std::optional<std::string> author) {
    auto& executor = clientExecutionContext_.executionContext();
    std::vector<Future<FeatureCollection>> reads;
    // Each chunk is a request of its own with a share of the ids. All reads are issued in this
    // loop before the first is awaited, so a long id list can have several requests under way at
    // once. Without any chunk nothing is sent and the merge gets an empty list.
    for (const auto& chunk :
         InteractiveMapUtilities::splitByLength(layerId, ids, selection, context, version, std::move(author))) {
        reads.push_back(
            responseTooLargeHelperForIdsRequest_.getFeatureCollectionWithSplitting(chunk, zri, settings, executor));
    }
    return inOrder(std::move(reads), executor)
        .map(
            [](const std::vector<FeatureCollection>& all) {
                return InteractiveMapUtilities::mergeFeatureCollection(all);
            },
            executor);
}

Future<FeatureCollection> DefaultInteractiveMapService::getFeatureCollectionByIterate(
    const zri::ZRI& zri, const std::string& layerId, std::optional<std::string> pageToken,
    const std::set<std::string>& selection, std::optional<std::int32_t> limit, const HandlerSettings& settings,
    std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version) {
    // One call reads one page, and an absent page token is passed to the endpoint as an empty
    // string. The answer is not split when it is too large, unlike that of a read by box.
    auto endpoint = std::make_shared<GetFeatureCollectionByIterate>(layerId, pageToken.value_or(""), selection, limit,
                                                                    context, version);
    return run<FeatureCollection>(zri, std::move(endpoint), settings, "get featureCollection page by iteration for ",
                                  layerId);
}

Future<FeatureCollection> DefaultInteractiveMapService::getFeatureCollectionBySearchParam(
    const zri::ZRI& zri, const std::string& layerId, const std::vector<SearchParam>& searchParam,
    const std::set<std::string>& selection, std::optional<std::int32_t> limit, const HandlerSettings& settings,
    std::optional<InteractiveMapContext> context, std::optional<std::int64_t> version,
    std::optional<std::string> author) {
    // The limit goes into the request only; the features that come back are not counted or cut
    // here.
    auto endpoint = std::make_shared<GetFeatureCollectionBySearchParam>(layerId, searchParam, selection, limit, context,
                                                                        version, std::move(author));
    return run<FeatureCollection>(zri, std::move(endpoint), settings, "get featureCollection by search for ", layerId);
}

Future<Statistics> DefaultInteractiveMapService::getIMLStatistics(const zri::ZRI& zri, const std::string& layerId,
                                                                  const HandlerSettings& settings) {
    return run<Statistics>(zri, std::make_shared<GetIMLStatistics>(layerId), settings,
                           "get interactive map statistics for ", layerId);
}

Future<FeatureCollection> DefaultInteractiveMapService::putFeatureCollection(const zri::ZRI& zri,
                                                                             const std::string& layerId,
                                                                             const FeatureCollection& featureCollection,
                                                                             const HandlerSettings& settings) {
    // The body is written before the request exists, so an exception from the writer leaves this
    // call directly and does not arrive through the future.
    auto body = DataClientJsonFormats::JsonFormats.write(featureCollection);
    return run<FeatureCollection>(zri, std::make_shared<PutFeatureCollection>(layerId, std::move(body)), settings,
                                  "put featureCollection for ", layerId);
}

// The transactional flag is only forwarded to the endpoint. Nothing here repeats or undoes
// modifications when the request fails.
Future<FeatureCollection> DefaultInteractiveMapService::postFeatureModifications(
    const zri::ZRI& zri, const std::string& layerId, const FeatureModificationList& featureModificationList,
    bool transactional, const HandlerSettings& settings) {
    auto body = DataClientJsonFormats::JsonFormats.write(featureModificationList);
    return run<FeatureCollection>(zri,
                                  std::make_shared<PostFeatureModifications>(layerId, std::move(body), transactional),
                                  settings, "post featureCollection for ", layerId);
}

Future<FeatureCollection> DefaultInteractiveMapService::deleteFeatures(const zri::ZRI& zri, const std::string& layerId,
                                                                       const std::vector<std::string>& ids,
                                                                       const HandlerSettings& settings,
                                                                       std::optional<InteractiveMapContext> context) {
    // The ids travel in one request, without the division by length that reads by ids use, so
    // there is one answer and nothing to merge.
    return run<FeatureCollection>(zri, std::make_shared<DeleteFeatures>(layerId, ids, context), settings,
                                  "delete features for ", layerId);
}

}  // namespace ostrel::platform::data::client::service::interactiveMap
