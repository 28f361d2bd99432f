#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/Partition.h"
#include "zri/ZRI.h"

// The values that carry stream data from the stream API to its consumers.
namespace ostrel::platform::data::client::service::stream {

using model::CheckpointMark;

struct StreamMessageMetadata {
    std::optional<std::string> partition;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::string> data;
    std::optional<std::string> dataHandle;
    std::optional<std::int64_t> timestamp;
    bool operator==(const StreamMessageMetadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(StreamMessageMetadata, (),
                      (partition, checksum, crc, dataSize, compressedDataSize, data, dataHandle, timestamp))

// The Kafka partition number and the offset within it; both keys are required.
struct StreamMessageOffset {
    std::int32_t partition = 0;
    std::int64_t offset = 0;
    bool operator==(const StreamMessageOffset&) const = default;
};
BOOST_DESCRIBE_STRUCT(StreamMessageOffset, (), (partition, offset))

struct StreamMessage {
    StreamMessageMetadata metaData;
    StreamMessageOffset offset;
    bool operator==(const StreamMessage&) const = default;
};
BOOST_DESCRIBE_STRUCT(StreamMessage, (), (metaData, offset))

// The subscribe answer.
struct StreamOutput {
    std::string nodeBaseURL;
    std::string subscriptionId;
    bool operator==(const StreamOutput&) const = default;
};

// The handle of an open subscription.
struct StreamSubscription {
    zri::ZRI zri;
    std::string layer;
    std::string baseUrl;
    std::string subscriptionId;
    bool operator==(const StreamSubscription&) const = default;
};

// The offset to commit per Kafka partition.
struct CommitOffsets {
    std::map<std::int32_t, std::int64_t> toMap;
    bool isEmpty() const { return toMap.empty(); }
    // "{0: 9, 3: 2}"
    std::string toString() const;
    bool operator==(const CommitOffsets&) const = default;
};

// Per Kafka partition, the highest offset of the messages (the offset itself, not the next one).
CommitOffsets highestOffsets(const std::vector<StreamMessage>& messages);

// The subscribe answer decoded straight from its bytes: one JSON object (null refused) with the string keys
// "nodeBaseURL" and "subscriptionId", each exactly once; other keys skipped; only white space after the object.
// Fails with std::invalid_argument naming the problem.
StreamOutput decodeStreamOutput(std::string_view text);

// The consume answer: "messages" of a JSON object, in order; missing or null gives none. Fails on anything else.
std::vector<StreamMessage> parseMessages(std::string_view text);

// Strict standard Base64 (RFC 4648, "+" and "/", "=" fill only at the end, no line breaks); std::invalid_argument
// otherwise.
std::vector<std::byte> decodeBase64(std::string_view text);

// A partition that can carry its position in a stream.
class HasCheckpointing {
public:
    virtual ~HasCheckpointing() = default;
    virtual std::optional<CheckpointMark> checkpoint() const = 0;
    virtual std::string toString() const = 0;

    // The partition's mark; std::invalid_argument "Cannot checkpoint a stream partition <text> without checkpoint
    // information." when it carries none.
    static CheckpointMark getCheckpointing(const HasCheckpointing& partition);
};

// The partition a consumer receives for one message: embedded (data inside the message) or referenced (a blob).
class StreamPartitionMessage : public HasCheckpointing {
public:
    virtual ~StreamPartitionMessage() = default;

    // Referenced when the metadata has a non-empty data handle, else embedded when it has data (empty data
    // included), else std::invalid_argument "The stream message contains neither dataHandle nor embedded data".
    // Embedded data of a compressed layer is gunzipped under the output cap: always with the force switch on, else
    // when it looks like gzip; gzip-looking data that does not inflate fails (never passed on as data).
    static std::shared_ptr<const StreamPartitionMessage> apply(const std::string& layer, const StreamMessage& msg,
                                                               bool isCompressed);
    static std::shared_ptr<const StreamPartitionMessage> apply(const std::string& layer, const StreamMessage& msg,
                                                               bool isCompressed, bool forceUnzip);

    const StreamMessage& raw() const { return raw_; }
    const std::string& layer() const { return layer_; }
    // The metadata's partition id; std::invalid_argument when the message has none.
    const std::string& partition() const;
    const std::string& getPartition() const { return partition(); }
    const std::optional<std::string>& checksum() const { return raw_.metaData.checksum; }
    const std::optional<std::string>& crc() const { return raw_.metaData.crc; }
    virtual std::optional<std::int64_t> dataSize() const { return raw_.metaData.dataSize; }
    const std::optional<std::int64_t>& compressedDataSize() const { return raw_.metaData.compressedDataSize; }
    const std::optional<std::int64_t>& timestamp() const { return raw_.metaData.timestamp; }
    std::optional<std::string> additionalMetadata() const { return std::nullopt; }
    bool isDeleted() const { return false; }
    std::int64_t offset() const { return raw_.offset.offset; }
    std::int32_t streamPartition() const { return raw_.offset.partition; }
    // No mark unless one was given by `withCheckpoint`.
    std::optional<CheckpointMark> checkpoint() const override { return checkpoint_; }
    // A copy of this partition that carries `mark`.
    virtual std::shared_ptr<const StreamPartitionMessage> withCheckpoint(CheckpointMark mark) const = 0;
    // "<kind>(<layer>,<partition id>,<kafka partition>,<offset>)"
    std::string toString() const override;

protected:
    StreamPartitionMessage(std::string layer, StreamMessage raw) : layer_(std::move(layer)), raw_(std::move(raw)) {}
    virtual const char* kindName() const = 0;
    std::optional<CheckpointMark> checkpoint_;

private:
    std::string layer_;
    StreamMessage raw_;
};

class StreamEmbeddedPartitionMessage final : public StreamPartitionMessage {
public:
    StreamEmbeddedPartitionMessage(std::string layer, StreamMessage raw, bool isCompressed, bool forceUnzip);
    const std::vector<std::byte>& data() const { return data_; }
    bool isCompressed() const { return isCompressed_; }
    // The metadata's size when given, else the length of the data.
    std::optional<std::int64_t> dataSize() const override;
    std::shared_ptr<const StreamPartitionMessage> withCheckpoint(CheckpointMark mark) const override;

protected:
    const char* kindName() const override { return "StreamEmbeddedPartitionMessage"; }

private:
    bool isCompressed_;
    std::vector<std::byte> data_;
};

class StreamReferencedPartitionMessage final : public StreamPartitionMessage {
public:
    StreamReferencedPartitionMessage(std::string layer, StreamMessage raw);
    const std::string& dataHandle() const { return dataHandle_; }
    std::shared_ptr<const StreamPartitionMessage> withCheckpoint(CheckpointMark mark) const override;

protected:
    const char* kindName() const override { return "StreamReferencedPartitionMessage"; }

private:
    std::string dataHandle_;
};

}  // namespace ostrel::platform::data::client::service::stream
