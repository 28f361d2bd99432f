#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/log/Log.h"
#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"
#include "platform/data/local/dataservice/server/stream/ConsumerGroup.h"
#include "platform/data/local/dataservice/server/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/stream/StreamSubscriptionId.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

// The stream API over the stream layers of the service's local catalogs (never forwarded). Consumer groups live in
// memory, one per (catalog, layer, group id); a group that has had no consumer for `groupRetention` is forgotten
// with its committed offsets, and a consumer that has not called for `sessionTimeout` leaves its group.
//
// Locks: the map lock is taken before a group's lock; a new subscription holds both while it joins, so a group is
// never forgotten between being found and being joined.
class StreamApiImpl final : public StreamApi {
public:
    struct Settings {
        std::chrono::milliseconds sessionTimeout = std::chrono::minutes(5);
        std::chrono::milliseconds groupRetention = std::chrono::hours(1);
        // Per topic partition: a partition holding this many fetched messages is not fetched into.
        std::size_t maxBufferedMessages = 1024;
        std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system();
    };

    // The stream settings of the service (the defaults when `config` is null).
    static Settings settingsFrom(const LocalDataServiceConfig* config);

    explicit StreamApiImpl(std::shared_ptr<db::CatalogMount> catalogs);
    StreamApiImpl(std::shared_ptr<db::CatalogMount> catalogs, Settings settings);

    ConsumerSubscribeResponse subscribe(const std::string& baseUrl, const std::string& catalogId,
                                        const std::string& layerId, const OptionalText& mode,
                                        const OptionalText& subscriptionId, const OptionalText& consumerId,
                                        const SubscriptionProperties& properties) override;
    ConsumeDataResponse consumeData(const std::string& catalogId, const std::string& layerId,
                                    const OptionalText& subscriptionId) override;
    void commitOffsets(const std::string& catalogId, const std::string& layerId, const CommitOffsetsRequest& request,
                       const OptionalText& subscriptionId) override;
    void seekToOffset(const std::string& catalogId, const std::string& layerId, const SeekOffsetsRequest& request,
                      const OptionalText& subscriptionId) override;
    void deleteSubscription(const std::string& catalogId, const std::string& layerId,
                            const OptionalText& subscriptionId) override;

    // The groups held in memory (after forgetting the idle ones), and one of them (null when absent).
    std::size_t groupCount();
    std::shared_ptr<SubscriptionGroup> findGroup(const GroupKey& key);

private:
    struct Found {
        std::shared_ptr<db::CatalogDatabase> catalog;
        StreamSubscriptionId id;
        std::shared_ptr<SubscriptionGroup> group;
    };

    std::shared_ptr<db::CatalogDatabase> checkCatalogAndLayer(const std::string& catalogId, const std::string& layerId);
    // The catalog, the parsed id and the group of a request on an existing subscription; the id must name the
    // request's catalog and layer and a group the service holds.
    Found getSubscriptionGroup(const std::string& catalogId, const std::string& layerId,
                               const OptionalText& subscriptionId);
    void forgetIdleGroupsLocked();

    std::shared_ptr<db::CatalogMount> catalogs_;
    Settings settings_;
    base::log::Logger logger_;
    std::mutex mutex_;
    std::map<GroupKey, std::shared_ptr<SubscriptionGroup>> subscriptionGroups_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::stream
