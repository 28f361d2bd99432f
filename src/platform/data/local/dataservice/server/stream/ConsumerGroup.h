#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log/Log.h"
#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/server/stream/StreamRecords.h"
#include "platform/data/local/dataservice/server/stream/TopicPartitionSubscription.h"

namespace ostrel::platform::data::local::dataservice::db::stream {
class StreamApi;
}

namespace ostrel::platform::data::local::dataservice::server::stream {

// A consumer of a group: its id and the topic partitions it holds, earliest acquisition first.
struct Consumer {
    std::string id;
    std::vector<TopicPartitionSubscription*> acquiredTopicPartitions;
    // When the consumer last joined, consumed or committed.
    base::runtime::SteadyTime lastSeen;
};

// The in-memory consumer group of one stream layer for one group id. The layer's stored messages are spread over
// 16 topic partitions by the hash of their partition key; each consumer holds a share of the partitions that
// depends on the number of consumers and its place in the join order. Rebalancing is lazy and cooperative: it
// happens in a consumer's own consume call, and a partition changes hands only when everything its holder consumed
// from it is committed, or when the holder leaves or its session times out.
//
// Locks: the group lock guards the consumers and their lists and is held through every operation; it is taken
// before a topic partition's lock, and at most one partition lock is held at a time.
class SubscriptionGroup {
public:
    static constexpr std::int32_t TopicPartitions = 16;
    // The most stored messages one fetch reads.
    static constexpr std::int64_t FetchLimit = 256;
    // What one consume call aims to hand out.
    static constexpr std::int64_t ConsumeTarget = 64;

    struct Settings {
        // A consumer that has not consumed or committed for this long is removed, its partitions rewound to their
        // last commits.
        std::chrono::milliseconds sessionTimeout = std::chrono::minutes(5);
        // A partition holding this many fetched messages or more is left out of a fetch until it is consumed.
        std::size_t maxBufferedMessages = 1024;
        std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system();
        base::log::Logger logger;
    };

    // Validates the group id as a stream group name; with "latest", every partition starts after the layer's
    // newest stored message.
    SubscriptionGroup(std::string layer, db::stream::StreamApi& stream, KafkaConsumerProperties kafkaConsumerProperties,
                      Settings settings);

    SubscriptionGroup(const SubscriptionGroup&) = delete;
    SubscriptionGroup& operator=(const SubscriptionGroup&) = delete;

    // The topic partition of a message's partition key: |hash rem 16| of its UTF-16 string hash.
    static std::int32_t topicPartitionOf(std::string_view partitionKey);
    // How many partitions the consumer at `position` (from 0, join order) of `consumers` holds.
    static std::int32_t quota(std::size_t position, std::size_t consumers);

    const std::string& layer() const { return layer_; }
    const std::string& group() const { return group_; }
    const KafkaConsumerProperties& kafkaConsumerProperties() const { return kafkaConsumerProperties_; }

    // Appends a consumer to the join order. Properties other than the group's and an id already in the group are
    // refused (std::invalid_argument); the group is then unchanged.
    void addConsumer(const std::string& consumerId, const KafkaConsumerProperties& properties);
    // Removes the consumer and rewinds its partitions to their last commits; false when it is not in the group.
    bool removeConsumer(const std::string& consumerId);
    // Rebalances the caller, fetches when one of its partitions is empty, and hands out the next messages of its
    // partitions; nothing when the consumer is not in the group.
    std::optional<ConsumeDataResponse> consumeData(const std::string& consumerId, db::stream::StreamApi& stream);
    // Commits each offset on its topic partition. Every partition must be in 0 to 15 (std::invalid_argument) and
    // held by the caller (ConflictException); nothing is committed then. False when the consumer is not in the
    // group.
    bool commitOffsets(const std::string& consumerId, const CommitOffsetsRequest& request);
    // Always fails as not implemented.
    [[noreturn]] void seekToOffset(const std::string& consumerId);

    // Removes the consumers whose session timed out.
    void expireIdleConsumers();
    // Whether the group has had no consumer (after expiring idle ones) for at least `retention`.
    bool idleFor(std::chrono::milliseconds retention);

    // Consumer ids in join order, and the indexes of the partitions one holds, in list order.
    std::vector<std::string> consumerIds();
    std::vector<std::int32_t> heldPartitions(const std::string& consumerId);
    // The partition itself, for inspection.
    const TopicPartitionSubscription& topicPartition(std::int32_t index) const;

private:
    std::vector<Consumer>::iterator find(const std::string& consumerId);
    void expireIdleLocked(base::runtime::SteadyTime now);
    // Removes the consumer as of `when` (its session's end for a time-out).
    void removeLocked(std::vector<Consumer>::iterator consumer, base::runtime::SteadyTime when);
    void prepareConsumer(std::size_t position, db::stream::StreamApi& stream);
    void fetch(db::stream::StreamApi& stream);
    std::vector<TopicPartitionSubscription*> acquireNum(std::int32_t count);
    std::vector<TopicPartitionSubscription*> releaseNum(const std::vector<TopicPartitionSubscription*>& held,
                                                        std::int32_t count);

    const std::string layer_;
    const KafkaConsumerProperties kafkaConsumerProperties_;
    const std::string group_;
    const Settings settings_;
    std::array<std::unique_ptr<TopicPartitionSubscription>, TopicPartitions> topicPartitions_;
    std::mutex mutex_;
    std::vector<Consumer> consumers_;
    // The last change of the consumers, or their last call.
    base::runtime::SteadyTime lastActivity_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::stream
