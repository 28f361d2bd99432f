/*
 * Shares a stream layer's messages among the consumers of one group. A consume call drops
 * timed-out consumers, adjusts the caller's partitions to its quota, fetches if one of them has
 * run empty, and then polls a proportional part of each buffer. Commits go to the partitions by
 * index, and what is committed decides whether a partition can later be released to another
 * consumer. Functions ending in Locked, as well as find, prepareConsumer, acquireNum, releaseNum
 * and fetch, expect the caller to hold mutex_.
 */
#include "platform/data/local/dataservice/server/stream/ConsumerGroup.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/json/JsonWriter.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

namespace {

using common::server::require;

std::string indexesText(const std::vector<TopicPartitionSubscription*>& partitions) {
    std::string text = "[";
    for (const auto* partition : partitions) {
        if (text.size() > 1) text += ", ";
        text += std::to_string(partition->index());
    }
    return text + "]";
}

// Takes a copy because it sorts. Entries are partition:offset, ordered by offset and then
// partition: 5:10, 2:10 and 9:3 come out as "[9:3, 2:10, 5:10]".
std::string offsetsText(std::vector<StreamOffset> offsets) {
    std::sort(offsets.begin(), offsets.end(), [](const StreamOffset& a, const StreamOffset& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.partition < b.partition;
    });
    std::string text = "[";
    for (const auto& offset : offsets) {
        if (text.size() > 1) text += ", ";
        text += std::to_string(offset.partition) + ":" + std::to_string(offset.offset);
    }
    return text + "]";
}

std::string groupIdOf(const KafkaConsumerProperties& properties) {
    if (!properties.groupId) throw common::NoSuchElementException("Missing group.id");
    return *properties.groupId;
}

}  // namespace

// Members are initialised in their declared order, which matters here: group_ reads
// kafkaConsumerProperties_, and lastActivity_ reads the clock in settings_. The clock is used
// before any check, so it must not be null.
SubscriptionGroup::SubscriptionGroup(std::string layer, db::stream::StreamApi& stream,
                                     KafkaConsumerProperties kafkaConsumerProperties, Settings settings)
    : layer_(std::move(layer)),
      kafkaConsumerProperties_(std::move(kafkaConsumerProperties)),
      group_(groupIdOf(kafkaConsumerProperties_)),
      settings_(std::move(settings)),
      lastActivity_(settings_.clock->now()) {
    if (!settings_.logger) throw std::invalid_argument("a consumer group needs a logger");
    for (std::int32_t i = 0; i < TopicPartitions; ++i) {
        // Slot i holds the partition with index i; commitOffsets and fetch rely on this to go from
        // an index to its partition.
        topicPartitions_[static_cast<std::size_t>(i)] =
            std::make_unique<TopicPartitionSubscription>(i, settings_.logger);
    }
    db::model::Validators::validateStreamGroupName(group_);
    // The group id is a component of the subscription id, whose pieces "/" separates.
    require(group_.find('/') == std::string::npos, "groupName '" + group_ + "' may not contain '/'");
    if (kafkaConsumerProperties_.autoOffsetReset == "latest") {
        // With an empty layer there is no latest offset, and the partitions keep their initial
        // position, as they do for any other reset value.
        if (const auto latest = stream.getLatestOffset(layer_)) {
            for (auto& partition : topicPartitions_) partition->resetToOffset(*latest);
        }
    }
}

std::int32_t SubscriptionGroup::topicPartitionOf(std::string_view partitionKey) {
    // The hash is read as signed, which affects the result: all bits set is -1 and gives partition
    // 1, where an unsigned remainder would give 15. The sign is dropped after the remainder
    // because the smallest 32-bit value can't be negated. Hashes 21 and -21 both give 5.
    const auto hash = static_cast<std::int32_t>(base::json::keyHash(partitionKey));
    const std::int32_t remainder = hash % TopicPartitions;
    return remainder < 0 ? -remainder : remainder;
}

std::int32_t SubscriptionGroup::quota(std::size_t position, std::size_t consumers) {
    if (consumers == 0) return 0;
    // Capping at 2^30 keeps the sum in the rounding-up below within 32 bits.
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(consumers, 1 << 30));
    const auto i = static_cast<std::int32_t>(std::min<std::size_t>(position, 1 << 30));
    // The first 16 % n consumers round up and the others round down, so the quotas add up to 16.
    // Three consumers get 6, 5 and 5; with twenty, the first sixteen get 1 each and the last four
    // get none.
    return i < TopicPartitions % n ? (TopicPartitions + n - 1) / n : TopicPartitions / n;
}

std::vector<Consumer>::iterator SubscriptionGroup::find(const std::string& consumerId) {
    return std::find_if(consumers_.begin(), consumers_.end(),
                        [&](const Consumer& consumer) { return consumer.id == consumerId; });
}

void SubscriptionGroup::addConsumer(const std::string& consumerId, const KafkaConsumerProperties& properties) {
    // Safe to compare before taking the lock, as the group's properties are const.
    require(properties == kafkaConsumerProperties_, "Consumer properties must be the same within the same group-id");
    settings_.logger->trace("Group {}: added consumer {}", group_, consumerId);
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock->now();
    // Expiring first lets a client join again under an id whose old session has timed out.
    expireIdleLocked(now);
    if (find(consumerId) != consumers_.end()) {
        // A client's choice of id, so a refused request rather than a broken expectation of the service.
        throw std::invalid_argument("assertion failed: Attempt to overwrite consumer: " + consumerId + ".");
    }
    // A new consumer starts without partitions; it acquires them in its first consume call.
    consumers_.push_back(Consumer{consumerId, {}, now});
    lastActivity_ = now;
}

bool SubscriptionGroup::removeConsumer(const std::string& consumerId) {
    settings_.logger->trace("Removing consumer: {}", consumerId);
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock->now();
    expireIdleLocked(now);
    const auto consumer = find(consumerId);
    if (consumer == consumers_.end()) return false;
    removeLocked(consumer, now);
    return true;
}

void SubscriptionGroup::removeLocked(std::vector<Consumer>::iterator consumer, base::runtime::SteadyTime when) {
    // The list is moved out first because erase destroys the consumer that owns it. Erasing also
    // invalidates the caller's iterator.
    const auto held = std::move(consumer->acquiredTopicPartitions);
    consumers_.erase(consumer);
    for (auto* partition : held) partition->releaseAndReset();
    // A time-out is dated back to the session's end, which may lie before another consumer's
    // latest call, so the later time is kept.
    lastActivity_ = std::max(lastActivity_, when);
}

void SubscriptionGroup::expireIdleConsumers() {
    std::lock_guard lock(mutex_);
    expireIdleLocked(settings_.clock->now());
}

void SubscriptionGroup::expireIdleLocked(base::runtime::SteadyTime now) {
    for (auto consumer = consumers_.begin(); consumer != consumers_.end();) {
        if (now - consumer->lastSeen > settings_.sessionTimeout) {
            settings_.logger->trace("Group {}: session of consumer {} timed out", group_, consumer->id);
            // The position is remembered because the erase invalidates the iterator; afterwards
            // the next consumer stands at that same position.
            const auto at = consumer - consumers_.begin();
            // Idle time counts from the session's end, not from its discovery. With a 5 minute
            // timeout, a consumer last seen at minute 0 and found at minute 60 leaves the group
            // idle since minute 5.
            removeLocked(consumer, consumer->lastSeen + settings_.sessionTimeout);
            consumer = consumers_.begin() + at;
        } else {
            ++consumer;
        }
    }
}

bool SubscriptionGroup::idleFor(std::chrono::milliseconds retention) {
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock->now();
    expireIdleLocked(now);
    return consumers_.empty() && now - lastActivity_ >= retention;
}

std::optional<ConsumeDataResponse> SubscriptionGroup::consumeData(const std::string& consumerId,
                                                                  db::stream::StreamApi& stream) {
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock->now();
    expireIdleLocked(now);
    const auto consumer = find(consumerId);
    // A consumer whose session has just been expired above ends up here too and has to subscribe
    // again.
    if (consumer == consumers_.end()) return std::nullopt;
    consumer->lastSeen = now;
    lastActivity_ = now;
    prepareConsumer(static_cast<std::size_t>(consumer - consumers_.begin()), stream);

    // The collection runs under the group lock too, so that the consumer's list cannot change under it.
    const auto& held = consumer->acquiredTopicPartitions;
    std::size_t total = 0;
    for (const auto* partition : held) total += partition->bufferSize();
    ConsumeDataResponse response;
    if (total > 0) {
        // Each buffer gives the same fraction. Buffers of 96 and 32 have ratio 0.5 and give 48 and
        // 16; a total of 64 or less is handed out whole. Shares are rounded one by one, so the
        // target is not a strict limit: 43, 43 and 42 give 22, 22 and 21, which is 65.
        const float ratio = static_cast<float>(std::min<std::size_t>(total, ConsumeTarget)) / static_cast<float>(total);
        for (auto* partition : held) {
            const float share = static_cast<float>(partition->bufferSize()) * ratio;
            const auto count = static_cast<std::int32_t>(std::floor(share + 0.5f));
            const auto toMessage = StreamMappers::partitionToMessageMapper(partition->index());
            for (const auto& message : partition->pollN(count)) response.messages.push_back(toMessage(message));
        }
    }
    if (settings_.logger->should_log(spdlog::level::trace)) {
        std::vector<StreamOffset> offsets;
        for (const auto& message : response.messages) offsets.push_back(message.offset);
        settings_.logger->trace("consumeData returned {} partitions. Offsets: {}", response.messages.size(),
                                offsetsText(std::move(offsets)));
    }
    return response;
}

// Moves the consumer towards its quota, which may take several calls. If A holds all 16 and B
// joins, B's first call finds nothing free; A's next call releases up to 8, and only then can B
// acquire them.
void SubscriptionGroup::prepareConsumer(std::size_t position, db::stream::StreamApi& stream) {
    auto& consumer = consumers_[position];
    auto& held = consumer.acquiredTopicPartitions;
    const std::int32_t target = quota(position, consumers_.size());
    const auto have = static_cast<std::int32_t>(held.size());
    if (have > target) {
        held = releaseNum(held, have - target);
        settings_.logger->trace("Consumer {} tried releasing {} topic partitions, now has {}", consumer.id,
                                have - target, indexesText(held));
    } else if (have < target) {
        const auto taken = acquireNum(target - have);
        held.insert(held.end(), taken.begin(), taken.end());
        settings_.logger->trace("Consumer {} tried acquiring {} topic partitions, now has {}", consumer.id,
                                target - have, indexesText(held));
    }
    // One empty partition is enough to fetch, even if the others still have messages. A consumer
    // that holds none does not fetch.
    if (std::any_of(held.begin(), held.end(), [](const auto* partition) { return partition->bufferEmpty(); })) {
        fetch(stream);
    }
}

std::vector<TopicPartitionSubscription*> SubscriptionGroup::acquireNum(std::int32_t count) {
    std::vector<TopicPartitionSubscription*> taken;
    for (auto& partition : topicPartitions_) {
        if (static_cast<std::int32_t>(taken.size()) >= count) break;
        if (partition->tryAssign()) taken.push_back(partition.get());
    }
    // Partitions are taken from the lowest index up and returned in reverse, so 0, 1 and 2 become
    // 2, 1, 0. Fewer than count come back when not enough are free.
    std::reverse(taken.begin(), taken.end());
    return taken;
}

std::vector<TopicPartitionSubscription*> SubscriptionGroup::releaseNum(
    const std::vector<TopicPartitionSubscription*>& held, std::int32_t count) {
    std::vector<TopicPartitionSubscription*> stayed;
    std::size_t visited = 0;
    // Tries partitions from the front, and only successful releases count. Those that refuse go to
    // the back in reverse order, so the next attempt starts with untried ones. For held 5, 4, 3, 2
    // and count 2, if 5 refuses and 4 and 3 are released, the result is 2, 5.
    for (; visited < held.size() && count >= 1; ++visited) {
        if (held[visited]->tryRelease()) {
            --count;
        } else {
            stayed.push_back(held[visited]);
        }
    }
    std::vector<TopicPartitionSubscription*> result(held.begin() + static_cast<std::ptrdiff_t>(visited), held.end());
    result.insert(result.end(), stayed.rbegin(), stayed.rend());
    return result;
}

void SubscriptionGroup::fetch(db::stream::StreamApi& stream) {
    // Partitions whose buffer is full are left out: they keep their fetch position and catch up once consumed.
    std::vector<TopicPartitionSubscription*> open;
    std::optional<std::int64_t> from;
    for (auto& partition : topicPartitions_) {
        if (partition->bufferSize() >= settings_.maxBufferedMessages) continue;
        open.push_back(partition.get());
        const auto next = partition->nextFetchOffset();
        // One read serves the whole group, so it starts at the lowest position. With positions 40
        // and 25 it starts at 25, and the partition at 40 is also handed its messages from below
        // 40.
        from = from ? std::min(*from, next) : next;
    }
    if (!from) return;
    const auto messages = stream.getPartitions(layer_, *from, FetchLimit);
    // Relies on the messages being in ascending offset order. A last offset of 280 gives 281; an
    // empty read gives the starting offset.
    const std::int64_t upTo = messages.empty() ? *from : messages.back().offset() + 1;
    std::array<std::vector<TopicPartitionSubscription::StoredMessage>, TopicPartitions> routed;
    for (const auto& message : messages) {
        routed[static_cast<std::size_t>(topicPartitionOf(message.partition()))].push_back(message);
    }
    // Open partitions that got no message are still called, so that they receive upTo. Messages
    // routed to a full partition are dropped here, to be read again later.
    for (auto* partition : open)
        partition->addNewPartitions(routed[static_cast<std::size_t>(partition->index())], upTo);
}

bool SubscriptionGroup::commitOffsets(const std::string& consumerId, const CommitOffsetsRequest& request) {
    if (settings_.logger->should_log(spdlog::level::trace)) {
        settings_.logger->trace("Committing offsets for consumer {}: {}", consumerId,
                                request.offsets ? offsetsText(*request.offsets) : std::string("[]"));
    }
    if (!request.offsets) throw common::NoSuchElementException("The commit request holds no offsets");
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock->now();
    expireIdleLocked(now);
    const auto consumer = find(consumerId);
    if (consumer == consumers_.end()) return false;
    consumer->lastSeen = now;
    lastActivity_ = now;
    const auto& held = consumer->acquiredTopicPartitions;
    // All offsets are checked before the first is committed, so one bad entry leaves every
    // partition untouched. The range check also protects the array index used in the second loop.
    for (const auto& offset : *request.offsets) {
        require(offset.partition >= 0 && offset.partition < TopicPartitions,
                "Topic partition " + std::to_string(offset.partition) + " is not within 0 to 15");
        const auto holds = std::any_of(held.begin(), held.end(),
                                       [&](const auto* partition) { return partition->index() == offset.partition; });
        if (!holds) {
            throw common::server::ConflictException("Topic partition " + std::to_string(offset.partition) +
                                                    " is not held by consumer " + consumerId);
        }
    }
    for (const auto& offset : *request.offsets) {
        topicPartitions_[static_cast<std::size_t>(offset.partition)]->commitOffset(offset.offset);
    }
    return true;
}

void SubscriptionGroup::seekToOffset(const std::string&) {
    throw common::server::NotImplementedException("This feature is not supported by the Local Data API");
}

// Does not expire idle consumers, so a timed-out one is listed until another call removes it.
std::vector<std::string> SubscriptionGroup::consumerIds() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& consumer : consumers_) ids.push_back(consumer.id);
    return ids;
}

std::vector<std::int32_t> SubscriptionGroup::heldPartitions(const std::string& consumerId) {
    std::lock_guard lock(mutex_);
    std::vector<std::int32_t> indexes;
    const auto consumer = find(consumerId);
    // An unknown consumer gives the same empty list as one that holds no partitions.
    if (consumer == consumers_.end()) return indexes;
    for (const auto* partition : consumer->acquiredTopicPartitions) indexes.push_back(partition->index());
    return indexes;
}

// Takes no group lock: the array is filled in the constructor and its pointers are not replaced,
// so the reference stays valid as long as the group lives.
const TopicPartitionSubscription& SubscriptionGroup::topicPartition(std::int32_t index) const {
    if (index < 0 || index >= TopicPartitions) throw std::out_of_range("no topic partition " + std::to_string(index));
    return *topicPartitions_[static_cast<std::size_t>(index)];
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
