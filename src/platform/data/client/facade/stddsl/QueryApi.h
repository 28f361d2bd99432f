#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::data::client::facade::stddsl {

template <class T>
using Iterator = std::shared_ptr<BlockingIterator<T>>;

// A running subscription for a blocking consumer: its partitions as an iterator (dropping or closing it ends the
// subscription) and its control.
struct Subscription {
    Iterator<StreamPartition> partitions;
    std::shared_ptr<SubscriptionControl> subscriptionControl;
};

// The blocking query interface of one catalog for the commands: each operation checks its arguments on the
// caller's thread, calls the core interface and waits for its future (at most `waitTimeout`, one hour by default);
// the core failure is thrown unchanged. Listings come back as blocking iterators over the core streams, with the
// core records.
class QueryApi {
public:
    QueryApi(std::shared_ptr<facade::QueryApi> delegate, ClientExecutionContext clientExecutionContext,
             std::chrono::nanoseconds waitTimeout = IteratorUtils::MaxWaitElementDuration);

    std::optional<std::int64_t> getLatestVersion(std::optional<std::int64_t> startVersion = std::nullopt);
    std::optional<std::int64_t> getMinimumVersion();
    // std::invalid_argument "requirement failed: version should be >= 0" for a negative version.
    model::VersionInfo getVersion(std::int64_t version);
    // The whole layer (no part); "requirement failed: layer cannot be empty" for an empty layer id.
    Iterator<Partition> getPartitions(std::int64_t version, const std::string& layer, VersionedLayerContext context,
                                      const std::set<AdditionalField>& additionalFields);
    Iterator<Partition> getVolatilePartitions(const std::string& layer, const VolatilePartitionsFilter& filter,
                                              const std::set<AdditionalField>& additionalFields);
    std::vector<Partition> getPartitionsById(std::int64_t version, const std::string& layer,
                                             const std::vector<std::string>& partitions, VersionedLayerContext context,
                                             const std::set<AdditionalField>& additionalFields);
    Iterator<Partition> getChanges(std::int64_t startVersion, std::int64_t endVersion, const std::string& layer,
                                   VersionedLayerContext context, const std::set<AdditionalField>& additionalFields);
    model::CatalogConfiguration getConfiguration();
    Subscription subscribe(const std::string& layer, const ConsumerSettings& consumerSettings);
    Iterator<IndexPartition> queryIndexAsIterator(const std::string& layer,
                                                  const std::optional<std::string>& queryString);
    Iterator<IndexPartition> queryIndex(const std::string& layer, const std::optional<std::string>& queryString);
    model::DeleteIndexesStatusResponse queryIndexDeleteStatus(const std::string& layer, const std::string& deleteId);
    FeatureCollection getFeatureCollectionByIds(const std::string& layer, const std::vector<std::string>& ids,
                                                const std::set<std::string>& selection);
    FeatureCollection getFeatureCollectionByBbox(const std::string& layer, const BoundingBox& bbox,
                                                 const std::vector<SearchParam>& searchParam,
                                                 const std::set<std::string>& selection,
                                                 std::optional<std::int32_t> limit);
    FeatureCollection getFeatureCollectionBySearchParam(const std::string& layer,
                                                        const std::vector<SearchParam>& searchParam,
                                                        const std::set<std::string>& selection,
                                                        std::optional<std::int32_t> limit);
    FeatureCollection getFeatureCollectionByIterate(const std::string& layer, std::optional<std::string> pageToken,
                                                    const std::set<std::string>& selection,
                                                    std::optional<std::int32_t> limit);
    Statistics getIMLStatistics(const std::string& layerId);

    const std::shared_ptr<facade::QueryApi>& delegate() const { return delegate_; }

private:
    template <class T>
    T await(const Future<T>& future) const {
        return future.get(waitTimeout_, clientExecutionContext_.clock());
    }
    template <class Source, class T = typename decltype(std::declval<Source&>().next())::value_type>
    Iterator<T> iterate(const std::shared_ptr<Source>& source, std::function<void()> onClose = {}) const {
        return Iterator<T>(IteratorUtils::toIterator<T>(
            [source] { return source->next(); }, clientExecutionContext_.ioExecutionContext(),
            clientExecutionContext_.clock(), waitTimeout_, std::move(onClose)));
    }

    std::shared_ptr<facade::QueryApi> delegate_;
    ClientExecutionContext clientExecutionContext_;
    std::chrono::nanoseconds waitTimeout_;
};

}  // namespace ostrel::platform::data::client::facade::stddsl
