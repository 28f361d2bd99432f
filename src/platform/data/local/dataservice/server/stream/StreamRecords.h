#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/data/client/service/stream/StreamMessage.h"
#include "platform/data/local/dataservice/db/model/Stream.h"

// The JSON bodies of the stream API, keys in declaration order. Fields that are neither optional nor lists are
// required when a body is read; an empty optional is left out when written.
namespace ostrel::platform::data::local::dataservice::server::stream {

// The consumer properties of a subscribing consumer. Read under the field names and under the Kafka consumer
// configuration keys (also mixed); written under the Kafka keys. A missing or null value takes its default; a
// property given twice fails. Equal when all nine fields are equal after the defaults were filled in.
struct KafkaConsumerProperties {
    std::int32_t autoCommitIntervalMs = 5000;
    std::string autoOffsetReset = "earliest";
    bool enableAutoCommit = false;
    std::int32_t fetchMaxBytes = 52428800;
    std::int32_t fetchMaxWaitMs = 500;
    std::int32_t fetchMinBytes = 1;
    std::optional<std::string> groupId;
    std::int32_t maxPartitionFetchBytes = 1048576;
    std::int32_t maxPollRecords = 500;

    // Field name to Kafka key.
    static constexpr base::json::Rename jsonNames[] = {
        {"autoCommitIntervalMs", "auto.commit.interval.ms"},
        {"autoOffsetReset", "auto.offset.reset"},
        {"enableAutoCommit", "enable.auto.commit"},
        {"fetchMaxBytes", "fetch.max.bytes"},
        {"fetchMaxWaitMs", "fetch.max.wait.ms"},
        {"fetchMinBytes", "fetch.min.bytes"},
        {"groupId", "group.id"},
        {"maxPartitionFetchBytes", "max.partition.fetch.bytes"},
        {"maxPollRecords", "max.poll.records"},
    };

    bool operator==(const KafkaConsumerProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(KafkaConsumerProperties, (),
                      (autoCommitIntervalMs, autoOffsetReset, enableAutoCommit, fetchMaxBytes, fetchMaxWaitMs,
                       fetchMinBytes, groupId, maxPartitionFetchBytes, maxPollRecords))

// Both names of every consumer property, and the record's JSON form over them.
struct KafkaConsumerPropertiesFormat {
    boost::json::value write(const KafkaConsumerProperties& properties) const;
    // Fails with base::json::JsonRecordException naming the field by its field name.
    KafkaConsumerProperties read(const boost::json::value& json) const;
};
inline KafkaConsumerPropertiesFormat jsonFormat(base::json::FormatTag<KafkaConsumerProperties>) {
    return {};
}

// The Kafka key of a field name, and the field name of a Kafka key; nothing for any other text.
std::optional<std::string_view> kafkaConsumerPropertiesRenameTo(std::string_view fieldName);
std::optional<std::string_view> kafkaConsumerPropertiesRenameFrom(std::string_view wireKey);

// The body of a subscription.
struct SubscriptionProperties {
    std::optional<KafkaConsumerProperties> kafkaConsumerProperties;
    bool operator==(const SubscriptionProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionProperties, (), (kafkaConsumerProperties))

// The answer to a subscription (201).
struct ConsumerSubscribeResponse {
    std::optional<std::string> nodeBaseURL;
    std::optional<std::string> subscriptionId;
    bool operator==(const ConsumerSubscribeResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ConsumerSubscribeResponse, (), (nodeBaseURL, subscriptionId))

// The metadata and inline payload (standard Base64) of a served message; exactly one of `data` and `dataHandle`.
struct Metadata {
    std::string partition;
    std::optional<std::string> checksum;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::int64_t> dataSize;
    std::optional<std::string> data;
    std::optional<std::string> dataHandle;
    std::optional<std::int64_t> timestamp;  // milliseconds since 1970-01-01 UTC
    bool operator==(const Metadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(Metadata, (), (partition, checksum, compressedDataSize, dataSize, data, dataHandle, timestamp))

// A position in a consumer group's topic partition: the partition's index (0 to 15 in a valid request; reading does
// not check it) and a stored message's offset: the same keys as the data client's offset of a stream message.
using StreamOffset = client::service::stream::StreamMessageOffset;

// One served message; the key "metaData" has a capital D.
struct Message {
    Metadata metaData;
    StreamOffset offset;
    bool operator==(const Message&) const = default;
};
BOOST_DESCRIBE_STRUCT(Message, (), (metaData, offset))

// The answer to a consume call; `messages` may be empty and is always written.
struct ConsumeDataResponse {
    std::vector<Message> messages;
    bool operator==(const ConsumeDataResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ConsumeDataResponse, (), (messages))

// The body of an offset commit, and of a seek (read and never used: the local service does not seek).
struct OffsetsRequest {
    std::optional<std::vector<StreamOffset>> offsets;
    bool operator==(const OffsetsRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(OffsetsRequest, (), (offsets))

using CommitOffsetsRequest = OffsetsRequest;
using SeekOffsetsRequest = OffsetsRequest;

// Stored stream messages as served messages.
struct StreamMappers {
    // The function that serves a message taken from the topic partition `topicPartition` (0 to 15).
    static std::function<Message(const db::model::Stream::Partition&)> partitionToMessageMapper(
        std::int32_t topicPartition);
};

// A stream request body as its record: a JSON object holding every required key, each known key with a value of
// its field's type; consumer properties given twice fail. std::invalid_argument for anything else (an empty body
// included), so the route answers 400.
SubscriptionProperties readSubscriptionProperties(std::string_view body);
CommitOffsetsRequest readCommitOffsetsRequest(std::string_view body);
SeekOffsetsRequest readSeekOffsetsRequest(std::string_view body);

// A record as compact JSON, keys in declaration order.
template <class T>
std::string writeStreamBody(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
