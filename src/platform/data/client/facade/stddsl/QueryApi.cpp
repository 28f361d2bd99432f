/*
 * Gives blocking access to the asynchronous core query interface. Each operation makes one core
 * call and passes its future to await, which applies the time limit using the client's clock.
 * Calls with a single result return it directly, while most listings arrive as a core stream that
 * iterate wraps in a blocking iterator. Such a listing therefore has two stages: opening the
 * stream, whose failure is thrown by the method itself, and pulling elements, which happens later
 * as the caller iterates. The client's factory method at the end connects a core interface with
 * the execution context of the same client.
 */
#include "platform/data/client/facade/stddsl/QueryApi.h"

#include <stdexcept>
#include <utility>

#include "platform/data/client/facade/stddsl/DataClient.h"

namespace ostrel::platform::data::client::facade::stddsl {

namespace {

// Runs before the core call, so an empty id is thrown at once and no request is started.
void requireLayer(const std::string& layer) {
    if (layer.empty()) throw std::invalid_argument("requirement failed: layer cannot be empty");
}

}  // namespace

// The time limit serves twice: await applies it to the opening future, and iterate passes it on to
// the iterator. A listing as a whole can therefore take longer than one limit.
QueryApi::QueryApi(std::shared_ptr<facade::QueryApi> delegate, ClientExecutionContext clientExecutionContext,
                   std::chrono::nanoseconds waitTimeout)
    : delegate_(std::move(delegate)), clientExecutionContext_(clientExecutionContext), waitTimeout_(waitTimeout) {}

// An unset start version is handed on as it is, and an empty result is returned to the caller
// rather than turned into an error.
std::optional<std::int64_t> QueryApi::getLatestVersion(std::optional<std::int64_t> startVersion) {
    return await(delegate_->getLatestVersion(startVersion));
}

std::optional<std::int64_t> QueryApi::getMinimumVersion() {
    return await(delegate_->getMinimumVersion());
}

model::VersionInfo QueryApi::getVersion(std::int64_t version) {
    // Version 0 is valid; -1 is refused here without a core call.
    if (version < 0) throw std::invalid_argument("requirement failed: version should be >= 0");
    return await(delegate_->getVersion(version));
}

Iterator<Partition> QueryApi::getPartitions(std::int64_t version, const std::string& layer,
                                            VersionedLayerContext context,
                                            const std::set<AdditionalField>& additionalFields) {
    requireLayer(layer);
    // The core takes the additional fields before the context, the reverse of this method's order,
    // and the unset argument between them means that no part is selected. The iterator shares
    // ownership of the stream, so the stream stays alive after this method returns.
    return iterate(await(delegate_->getPartitions(version, layer, additionalFields, std::nullopt, context)));
}

Iterator<Partition> QueryApi::getVolatilePartitions(const std::string& layer, const VolatilePartitionsFilter& filter,
                                                    const std::set<AdditionalField>& additionalFields) {
    return iterate(await(delegate_->getVolatilePartitions(layer, filter, additionalFields)));
}

// The result is a complete vector, so nothing is left to fetch once the wait ends, unlike the
// iterator listings.
std::vector<Partition> QueryApi::getPartitionsById(std::int64_t version, const std::string& layer,
                                                   const std::vector<std::string>& partitions,
                                                   VersionedLayerContext context,
                                                   const std::set<AdditionalField>& additionalFields) {
    requireLayer(layer);
    return await(delegate_->getPartitionsById(version, layer, partitions, additionalFields, context));
}

Iterator<Partition> QueryApi::getChanges(std::int64_t startVersion, std::int64_t endVersion, const std::string& layer,
                                         VersionedLayerContext context,
                                         const std::set<AdditionalField>& additionalFields) {
    // Only the layer is checked here; both versions go to the core as given.
    requireLayer(layer);
    return iterate(
        await(delegate_->getChanges(startVersion, endVersion, layer, additionalFields, std::nullopt, context)));
}

model::CatalogConfiguration QueryApi::getConfiguration() {
    return await(delegate_->getConfiguration());
}

// Waits only until the core has set up the subscription; the partitions themselves are pulled
// later through the returned iterator.
Subscription QueryApi::subscribe(const std::string& layer, const ConsumerSettings& consumerSettings) {
    auto core = await(delegate_->subscribe(layer, consumerSettings));
    // This copy of the shared pointer is captured by the close action below, so the stream can
    // still be cancelled after the local core result is gone.
    auto partitions = core.partitions;
    // Of the iterators made in these methods, this is the only one given a close action, because
    // ending it must also cancel the running stream.
    return Subscription{iterate(partitions, [partitions] { partitions->cancel(); }), core.subscriptionControl};
}

Iterator<IndexPartition> QueryApi::queryIndexAsIterator(const std::string& layer,
                                                        const std::optional<std::string>& queryString) {
    // The core already supplies an iterator here, so the result is returned without going through
    // iterate.
    return await(delegate_->queryIndexAsIterator(layer, queryString, std::nullopt));
}

Iterator<IndexPartition> QueryApi::queryIndex(const std::string& layer, const std::optional<std::string>& queryString) {
    // This variant receives a stream from the core and wraps it, so both index queries offer the
    // caller the same iterator type.
    return iterate(await(delegate_->queryIndex(layer, queryString, std::nullopt)));
}

model::DeleteIndexesStatusResponse QueryApi::queryIndexDeleteStatus(const std::string& layer,
                                                                    const std::string& deleteId) {
    return await(delegate_->queryIndexDeleteStatus(layer, deleteId));
}

FeatureCollection QueryApi::getFeatureCollectionByIds(const std::string& layer, const std::vector<std::string>& ids,
                                                      const std::set<std::string>& selection) {
    // The trailing core options are left unset; callers of this interface cannot choose them.
    return await(delegate_->getFeatureCollectionByIds(layer, ids, selection, std::nullopt, std::nullopt, std::nullopt));
}

FeatureCollection QueryApi::getFeatureCollectionByBbox(const std::string& layer, const BoundingBox& bbox,
                                                       const std::vector<SearchParam>& searchParam,
                                                       const std::set<std::string>& selection,
                                                       std::optional<std::int32_t> limit) {
    // An unset limit is passed on unset; no default is put in its place here.
    return await(
        delegate_->getFeatureCollectionByBbox(layer, bbox, searchParam, selection, limit, std::nullopt, std::nullopt));
}

FeatureCollection QueryApi::getFeatureCollectionBySearchParam(const std::string& layer,
                                                              const std::vector<SearchParam>& searchParam,
                                                              const std::set<std::string>& selection,
                                                              std::optional<std::int32_t> limit) {
    return await(delegate_->getFeatureCollectionBySearchParam(layer, searchParam, selection, limit, std::nullopt,
                                                              std::nullopt, std::nullopt));
}

// There is no loop here: one call makes one core call with the given page token, and asking for a
// further page is up to the caller.
FeatureCollection QueryApi::getFeatureCollectionByIterate(const std::string& layer,
                                                          std::optional<std::string> pageToken,
                                                          const std::set<std::string>& selection,
                                                          std::optional<std::int32_t> limit) {
    return await(delegate_->getFeatureCollectionByIterate(layer, std::move(pageToken), selection, limit, std::nullopt,
                                                          std::nullopt));
}

Statistics QueryApi::getIMLStatistics(const std::string& layerId) {
    return await(delegate_->getIMLStatistics(layerId));
}

std::shared_ptr<QueryApi> DataClient::queryApi(const zri::ZRI& catalog, const Settings& settings) {
    // No wait limit is given, so the constructor's default applies. The execution context comes
    // from the same core client, which supplies the clock for the waits and the executor for the
    // iterators.
    return std::make_shared<QueryApi>(delegate_.queryApi(catalog, settings), delegate_.clientExecutionContext());
}

}  // namespace ostrel::platform::data::client::facade::stddsl
