#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/facade/FacadeServices.h"
#include "platform/data/client/facade/IndexPartition.h"
#include "platform/data/client/facade/IteratorUtils.h"
#include "platform/data/client/facade/VolatilePartitionsFilter.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/IndexValue.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partition.h"
#include "platform/data/client/model/VersionInfo.h"
#include "platform/data/client/service/index/IndexService.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapService.h"
#include "platform/data/client/service/stream/StreamMessage.h"
#include "platform/data/client/service/stream/StreamService.h"
#include "platform/data/client/service/stream/StreamSourceStage.h"
#include "platform/data/client/settings/ConsumerSettings.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/PullSource.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {

using model::AdditionalField;
using model::Partition;
using model::PartitionSource;
using model::VersionedLayerContext;
using service::index::IndexPartitionSource;
using service::interactiveMap::BoundingBox;
using service::interactiveMap::FeatureCollection;
using service::interactiveMap::InteractiveMapContext;
using service::interactiveMap::SearchParam;
using service::interactiveMap::Statistics;
using service::stream::StreamPartitionMessage;
using service::stream::SubscriptionControl;

using StreamPartition = std::shared_ptr<const StreamPartitionMessage>;

// The partitions of a running subscription, pulled one at a time. `next` blocks until a message arrives; it gives
// nothing once the subscription ended and throws the failure that ended it (a message that cannot be read as a
// partition ends it: a consumer never acknowledges or checkpoints past a message it did not see).
class StreamPartitionSource : public PullSource<StreamPartition> {
public:
    // Ends the subscription: unsubscribes when it exists.
    virtual void cancel() = 0;
};

// A running subscription: its partitions and its control.
struct Subscription {
    std::shared_ptr<StreamPartitionSource> partitions;
    std::shared_ptr<SubscriptionControl> subscriptionControl;
};

// The read side of one catalog. Every operation checks its arguments at the call (std::invalid_argument, nothing is
// requested) and answers with a future; listings are pull streams that request as they are pulled.
class QueryApi {
public:
    virtual ~QueryApi() = default;

    virtual Future<std::optional<std::int64_t>> getLatestVersion(std::optional<std::int64_t> startVersion) = 0;
    virtual Future<std::optional<std::int64_t>> getMinimumVersion() = 0;
    virtual Future<std::vector<model::VersionInfo>> getVersions(std::int64_t startVersion, std::int64_t endVersion) = 0;
    virtual Future<model::VersionInfo> getVersion(std::int64_t version) = 0;
    virtual Future<std::shared_ptr<PartitionSource>> getPartitions(
        std::int64_t version, const std::string& layer, const std::set<AdditionalField>& additionalFields = {},
        const std::optional<std::string>& partId = std::nullopt,
        VersionedLayerContext context = VersionedLayerContext::DEFAULT) = 0;
    // Grouped into requests of at most 100 ids, at most 10 in flight; the result in completion order. No ids give
    // an empty list and no request.
    virtual Future<std::vector<Partition>> getPartitionsById(
        std::int64_t version, const std::string& layer, const std::vector<std::string>& partitions,
        const std::set<AdditionalField>& additionalFields = {},
        VersionedLayerContext context = VersionedLayerContext::DEFAULT) = 0;
    virtual Future<std::shared_ptr<PartitionSource>> getChanges(
        std::int64_t startVersion, std::int64_t endVersion, const std::string& layer,
        const std::set<AdditionalField>& additionalFields = {}, const std::optional<std::string>& partId = std::nullopt,
        VersionedLayerContext context = VersionedLayerContext::DEFAULT) = 0;
    virtual Future<std::vector<Partition>> getChangesById(
        std::int64_t startVersion, std::int64_t endVersion, const std::string& layer,
        const std::vector<std::string>& partitions, const std::set<AdditionalField>& additionalFields = {},
        VersionedLayerContext context = VersionedLayerContext::DEFAULT) = 0;
    virtual Future<std::shared_ptr<PartitionSource>> getVolatilePartitions(
        const std::string& layer, const VolatilePartitionsFilter& filter = VolatilePartitionsFilter::empty(),
        const std::set<AdditionalField>& additionalFields = {}) = 0;
    virtual Future<std::shared_ptr<BlockingIterator<Partition>>> getVolatilePartitionsAsIterator(
        const std::string& layer, const VolatilePartitionsFilter& filter = VolatilePartitionsFilter::empty(),
        const std::set<AdditionalField>& additionalFields = {}) = 0;
    virtual Future<model::CatalogConfiguration> getConfiguration() = 0;
    virtual Future<model::LayerVersions> getLayerVersions(std::int64_t version) = 0;
    virtual Future<Subscription> subscribe(const std::string& layer, const ConsumerSettings& consumerSettings) = 0;
    virtual Future<std::shared_ptr<BlockingIterator<IndexPartition>>> queryIndexAsIterator(
        const std::string& layer, const std::optional<std::string>& queryString = std::nullopt,
        const std::optional<std::string>& partId = std::nullopt) = 0;
    virtual Future<std::shared_ptr<IndexPartitionSource>> queryIndex(
        const std::string& layer, const std::optional<std::string>& queryString = std::nullopt,
        const std::optional<std::string>& partId = std::nullopt) = 0;
    virtual Future<model::DeleteIndexesStatusResponse> queryIndexDeleteStatus(const std::string& layer,
                                                                              const std::string& deleteId) = 0;
    virtual Future<FeatureCollection> getFeatureCollectionByIds(
        const std::string& layer, const std::vector<std::string>& ids, const std::set<std::string>& selection = {},
        std::optional<InteractiveMapContext> context = std::nullopt, std::optional<std::int64_t> version = std::nullopt,
        std::optional<std::string> author = std::nullopt) = 0;
    // Plain features: no clustering or binning option is sent.
    virtual Future<FeatureCollection> getFeatureCollectionByBbox(
        const std::string& layerId, const BoundingBox& bbox, const std::vector<SearchParam>& searchParam = {},
        const std::set<std::string>& selection = {}, std::optional<std::int32_t> limit = std::nullopt,
        std::optional<InteractiveMapContext> context = std::nullopt,
        std::optional<std::int64_t> version = std::nullopt) = 0;
    virtual Future<FeatureCollection> getFeatureCollectionBySearchParam(
        const std::string& layerId, const std::vector<SearchParam>& searchParam,
        const std::set<std::string>& selection = {}, std::optional<std::int32_t> limit = std::nullopt,
        std::optional<InteractiveMapContext> context = std::nullopt, std::optional<std::int64_t> version = std::nullopt,
        std::optional<std::string> author = std::nullopt) = 0;
    virtual Future<FeatureCollection> getFeatureCollectionByIterate(
        const std::string& layerId, std::optional<std::string> pageToken = std::nullopt,
        const std::set<std::string>& selection = {}, std::optional<std::int32_t> limit = std::nullopt,
        std::optional<InteractiveMapContext> context = std::nullopt,
        std::optional<std::int64_t> version = std::nullopt) = 0;
    virtual Future<Statistics> getIMLStatistics(const std::string& layerId) = 0;
};

// The services a query interface reads through; empty members are built from the facade's services.
struct QueryServices {
    std::shared_ptr<service::index::IndexService> indexService;
    std::shared_ptr<service::stream::StreamService> streamService;
    std::shared_ptr<service::interactiveMap::InteractiveMapService> interactiveMapService;
    base::log::Logger log;
};

// The query interface of one catalog, bound to the configuration read when it was built. Immutable.
class QueryApiImpl final : public QueryApi, public std::enable_shared_from_this<QueryApiImpl> {
public:
    // Ids per by-id request and by-id requests in flight.
    static constexpr std::size_t MaxIdsPerRequest = 100;
    static constexpr std::size_t MaxRequestsInFlight = 10;

    QueryApiImpl(const FacadeServices& services, zri::ZRI zri, model::CatalogConfiguration configuration,
                 const Settings& settings, QueryServices queryServices = {});

    Future<std::optional<std::int64_t>> getLatestVersion(std::optional<std::int64_t> startVersion) override;
    Future<std::optional<std::int64_t>> getMinimumVersion() override;
    Future<std::vector<model::VersionInfo>> getVersions(std::int64_t startVersion, std::int64_t endVersion) override;
    Future<model::VersionInfo> getVersion(std::int64_t version) override;
    Future<std::shared_ptr<PartitionSource>> getPartitions(std::int64_t version, const std::string& layer,
                                                           const std::set<AdditionalField>& additionalFields,
                                                           const std::optional<std::string>& partId,
                                                           VersionedLayerContext context) override;
    Future<std::vector<Partition>> getPartitionsById(std::int64_t version, const std::string& layer,
                                                     const std::vector<std::string>& partitions,
                                                     const std::set<AdditionalField>& additionalFields,
                                                     VersionedLayerContext context) override;
    Future<std::shared_ptr<PartitionSource>> getChanges(std::int64_t startVersion, std::int64_t endVersion,
                                                        const std::string& layer,
                                                        const std::set<AdditionalField>& additionalFields,
                                                        const std::optional<std::string>& partId,
                                                        VersionedLayerContext context) override;
    Future<std::vector<Partition>> getChangesById(std::int64_t startVersion, std::int64_t endVersion,
                                                  const std::string& layer, const std::vector<std::string>& partitions,
                                                  const std::set<AdditionalField>& additionalFields,
                                                  VersionedLayerContext context) override;
    Future<std::shared_ptr<PartitionSource>> getVolatilePartitions(
        const std::string& layer, const VolatilePartitionsFilter& filter,
        const std::set<AdditionalField>& additionalFields) override;
    Future<std::shared_ptr<BlockingIterator<Partition>>> getVolatilePartitionsAsIterator(
        const std::string& layer, const VolatilePartitionsFilter& filter,
        const std::set<AdditionalField>& additionalFields) override;
    Future<model::CatalogConfiguration> getConfiguration() override;
    Future<model::LayerVersions> getLayerVersions(std::int64_t version) override;
    Future<Subscription> subscribe(const std::string& layer, const ConsumerSettings& consumerSettings) override;
    Future<std::shared_ptr<BlockingIterator<IndexPartition>>> queryIndexAsIterator(
        const std::string& layer, const std::optional<std::string>& queryString,
        const std::optional<std::string>& partId) override;
    Future<std::shared_ptr<IndexPartitionSource>> queryIndex(const std::string& layer,
                                                             const std::optional<std::string>& queryString,
                                                             const std::optional<std::string>& partId) override;
    Future<model::DeleteIndexesStatusResponse> queryIndexDeleteStatus(const std::string& layer,
                                                                      const std::string& deleteId) override;
    Future<FeatureCollection> getFeatureCollectionByIds(const std::string& layer, const std::vector<std::string>& ids,
                                                        const std::set<std::string>& selection,
                                                        std::optional<InteractiveMapContext> context,
                                                        std::optional<std::int64_t> version,
                                                        std::optional<std::string> author) override;
    Future<FeatureCollection> getFeatureCollectionByBbox(const std::string& layerId, const BoundingBox& bbox,
                                                         const std::vector<SearchParam>& searchParam,
                                                         const std::set<std::string>& selection,
                                                         std::optional<std::int32_t> limit,
                                                         std::optional<InteractiveMapContext> context,
                                                         std::optional<std::int64_t> version) override;
    Future<FeatureCollection> getFeatureCollectionBySearchParam(
        const std::string& layerId, const std::vector<SearchParam>& searchParam, const std::set<std::string>& selection,
        std::optional<std::int32_t> limit, std::optional<InteractiveMapContext> context,
        std::optional<std::int64_t> version, std::optional<std::string> author) override;
    Future<FeatureCollection> getFeatureCollectionByIterate(const std::string& layerId,
                                                            std::optional<std::string> pageToken,
                                                            const std::set<std::string>& selection,
                                                            std::optional<std::int32_t> limit,
                                                            std::optional<InteractiveMapContext> context,
                                                            std::optional<std::int64_t> version) override;
    Future<Statistics> getIMLStatistics(const std::string& layerId) override;

    const zri::ZRI& zri() const { return zri_; }

private:
    using GroupRequest = std::function<Future<std::vector<Partition>>(const std::vector<std::string>&)>;
    Future<std::vector<Partition>> getUnlimitedPartitionsByIds(const std::vector<std::string>& ids,
                                                               GroupRequest request) const;
    void checkLayer(const std::string& layer, model::LayerTypeName type) const;
    Future<Subscription> subscribeToHttp(const std::string& layer, const ConsumerSettings& consumerSettings);

    FacadeServices services_;
    zri::ZRI zri_;
    model::CatalogConfiguration configuration_;
    HandlerSettings settings_;
    QueryServices queryServices_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::facade
