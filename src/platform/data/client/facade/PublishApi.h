#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "base/runtime/Clock.h"
#include "base/runtime/Future.h"
#include "platform/data/client/facade/CommitPartition.h"
#include "platform/data/client/facade/FacadeServices.h"
#include "platform/data/client/facade/StreamPublishPartition.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/Publication.h"
#include "platform/data/client/model/VersionInfo.h"
#include "platform/data/client/service/index/IndexService.h"
#include "platform/data/client/service/interactiveMap/InteractiveMapService.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {

// A pull stream of partitions to publish, with the protocol of the commit partition stream: `pull` gives the next
// element, waiting at most until `deadline` (no limit when absent) on the source's clock; `TimedOut` when the
// deadline came first, `Ended` once the input is over. It throws the failure that ended the input.
class PublishPartitionSource {
public:
    enum class Pull { Element, TimedOut, Ended };
    virtual ~PublishPartitionSource() = default;
    virtual Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<PublishPartition>& out) = 0;
};

// The elements of a list, never waiting.
class PublishPartitionList final : public PublishPartitionSource {
public:
    explicit PublishPartitionList(std::vector<PublishPartition> elements)
        : elements_(elements.begin(), elements.end()) {}
    Pull pull(std::optional<base::runtime::SteadyTime>, std::optional<PublishPartition>& out) override;

private:
    std::deque<PublishPartition> elements_;
};

// The publish interface of one catalog: batch publications of versioned and volatile layers, stream publishing,
// index writes, the minimum version and interactive-map feature writes. Checks of arguments throw at the call,
// before any request; every later failure arrives through the returned future.
class PublishApi {
public:
    virtual ~PublishApi() = default;

    // Opens a publication for `layerIds`, uploads the partitions, closes it and waits for its end state; on a failure
    // after the opening the publication is cancelled when still in progress, and the result keeps that failure.
    virtual Future<Unit> publishBatch2(std::optional<std::int64_t> baseVersion,
                                       std::optional<std::vector<std::string>> layerIds,
                                       std::vector<model::VersionDependency> dependencies,
                                       std::shared_ptr<CommitPartitionSource> partitions) = 0;
    virtual Future<model::BatchToken> startBatch2(std::optional<std::int64_t> baseVersion,
                                                  std::optional<std::vector<std::string>> layerIds,
                                                  std::vector<model::VersionDependency> dependencies) = 0;
    virtual Future<Unit> publishToBatch(const model::BatchToken& token,
                                        std::shared_ptr<CommitPartitionSource> partitions) = 0;
    virtual Future<Unit> completeBatch(const model::BatchToken& token) = 0;

    // Sends the partitions to their stream layers in weighted groups.
    virtual Future<Unit> publish(std::shared_ptr<PublishPartitionSource> partitions) = 0;

    virtual Future<Unit> publishIndex(const std::string& layer, std::shared_ptr<CommitPartitionSource> partitions) = 0;
    // The id of the delete request.
    virtual Future<std::string> deleteIndex(const std::string& layer, const std::string& queryString) = 0;
    virtual Future<Unit> setMinimumVersion(std::int64_t minimumVersion) = 0;

    virtual Future<geojson::FeatureCollection> putFeatureCollection(
        const std::string& layer, const geojson::FeatureCollection& featureCollection) = 0;
    virtual Future<geojson::FeatureCollection> postFeatureModifications(
        const std::string& layer, const geojson::FeatureModificationList& featureModificationList,
        bool transactional) = 0;
    virtual Future<geojson::FeatureCollection> deleteFeatures(
        const std::string& layer, const std::vector<std::string>& ids,
        std::optional<model::InteractiveMapContext> context = std::nullopt) = 0;
};

// The publish interface over the facade's shared services, for one catalog and its configuration read at
// construction, with the caller's settings. Immutable after construction; any number of publications may run
// through one instance at once.
class PublishApiImpl final : public PublishApi, public std::enable_shared_from_this<PublishApiImpl> {
public:
    // Partitions per metadata upload of a batch, and uploads in flight per layer.
    static constexpr std::size_t MaxPartitionsInABatchGroup = 25000;
    static constexpr std::size_t GroupParallelism = 10;
    // The weight added to every stream element, and the weight limit of one ingest request.
    static constexpr std::int64_t max_metadata_size = 500;
    static constexpr std::int64_t max_request_size = 9000000;
    static constexpr std::chrono::seconds MaxTimeWindowForAGroup{1};

    PublishApiImpl(const FacadeServices& services, zri::ZRI zri, model::CatalogConfiguration configuration,
                   const Settings& settings);

    Future<Unit> publishBatch2(std::optional<std::int64_t> baseVersion,
                               std::optional<std::vector<std::string>> layerIds,
                               std::vector<model::VersionDependency> dependencies,
                               std::shared_ptr<CommitPartitionSource> partitions) override;
    Future<model::BatchToken> startBatch2(std::optional<std::int64_t> baseVersion,
                                          std::optional<std::vector<std::string>> layerIds,
                                          std::vector<model::VersionDependency> dependencies) override;
    Future<Unit> publishToBatch(const model::BatchToken& token,
                                std::shared_ptr<CommitPartitionSource> partitions) override;
    Future<Unit> completeBatch(const model::BatchToken& token) override;
    Future<Unit> publish(std::shared_ptr<PublishPartitionSource> partitions) override;
    Future<Unit> publishIndex(const std::string& layer, std::shared_ptr<CommitPartitionSource> partitions) override;
    Future<std::string> deleteIndex(const std::string& layer, const std::string& queryString) override;
    Future<Unit> setMinimumVersion(std::int64_t minimumVersion) override;
    Future<geojson::FeatureCollection> putFeatureCollection(
        const std::string& layer, const geojson::FeatureCollection& featureCollection) override;
    Future<geojson::FeatureCollection> postFeatureModifications(
        const std::string& layer, const geojson::FeatureModificationList& featureModificationList,
        bool transactional) override;
    Future<geojson::FeatureCollection> deleteFeatures(const std::string& layer, const std::vector<std::string>& ids,
                                                      std::optional<model::InteractiveMapContext> context) override;

    // The weight of a stream element: twice the inline payload's length, plus max_metadata_size and the length of
    // the partition id.
    static std::int64_t metadataSizeCalculation(const PublishPartition& partition);
    // The group with every inline payload gzip-compressed; `compressedDataSize` set when it was absent.
    static std::vector<PublishPartition> compressPublishPartition(std::vector<PublishPartition> group);

    // Polls the closed publication until its end state, within `commitPollTimeout` of the settings.
    Future<Unit> waitForCompletion(const std::string& publicationId);
    // Cancels the publication when it is still in progress; always ends with `publicationFailure`.
    Future<Unit> tryCancelCurrentPublication(const std::string& publicationId, std::exception_ptr publicationFailure);

    const model::CatalogConfiguration& configuration() const { return configuration_; }

private:
    Future<Unit> publishThroughHttp(std::shared_ptr<PublishPartitionSource> partitions);

    FacadeServices services_;
    zri::ZRI zri_;
    model::CatalogConfiguration configuration_;
    HandlerSettings handlerSettings_;
    std::shared_ptr<service::index::IndexService> indexService_;
    std::shared_ptr<service::interactiveMap::InteractiveMapService> interactiveMapService_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::facade
