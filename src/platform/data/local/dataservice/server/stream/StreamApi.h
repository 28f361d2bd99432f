#pragma once

#include <optional>
#include <string>

#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/stream/StreamRecords.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

// The operations of the stream API over the stream layers of local catalogs. Every operation first checks that the
// catalog exists (404 "<id> does not exist"), that it holds the layer (404 "Layer not found: [<id>]") and that the
// layer is a stream layer (400). A subscription id names its catalog, layer and group: an id of another catalog or
// layer than the request's names no subscription (404). Failures are raised, never returned.
class StreamApi : public ServiceApi {
public:
    using OptionalText = std::optional<std::string>;

    // Joins a consumer to the group of its consumer properties (or confirms the subscription id it comes back
    // with). `baseUrl` is the address by which the request reached the server (scheme, host and port).
    virtual ConsumerSubscribeResponse subscribe(const std::string& baseUrl, const std::string& catalogId,
                                                const std::string& layerId, const OptionalText& mode,
                                                const OptionalText& subscriptionId, const OptionalText& consumerId,
                                                const SubscriptionProperties& properties) = 0;
    // The next messages of the topic partitions the consumer holds (possibly none).
    virtual ConsumeDataResponse consumeData(const std::string& catalogId, const std::string& layerId,
                                            const OptionalText& subscriptionId) = 0;
    // Commits offsets of topic partitions the consumer holds (409 for one it does not hold).
    virtual void commitOffsets(const std::string& catalogId, const std::string& layerId,
                               const CommitOffsetsRequest& request, const OptionalText& subscriptionId) = 0;
    // Always fails as not implemented, after the checks of the subscription.
    virtual void seekToOffset(const std::string& catalogId, const std::string& layerId,
                              const SeekOffsetsRequest& request, const OptionalText& subscriptionId) = 0;
    // Removes the consumer from its group; what it consumed without committing is delivered again.
    virtual void deleteSubscription(const std::string& catalogId, const std::string& layerId,
                                    const OptionalText& subscriptionId) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::stream
