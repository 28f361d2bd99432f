/*
 * Turns the stream API's answers into the values consumers work with. The subscribe answer yields
 * the node URL and subscription id for later requests; the consume answer yields raw messages,
 * which apply turns into embedded or referenced partitions. Embedded payloads are decoded, and
 * inflated where needed, at construction, so bad data fails there and not on first read. The
 * highest offsets per partition can then be gathered for a commit. Partitions are handed out as
 * shared const objects, and adding a checkpoint makes a copy.
 */
#include "platform/data/client/service/stream/StreamMessage.h"

#include <boost/json.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/json/StreamingJsonArrayParser.h"
#include "base/text/Base64.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::service::stream {

std::string CommitOffsets::toString() const {
    std::string out = "{";
    for (const auto& [partition, offset] : toMap) {
        // The text starts as "{", so a length above one means an entry has already been written.
        if (out.size() > 1) out += ", ";
        out += std::to_string(partition) + ": " + std::to_string(offset);
    }
    return out + "}";
}

CommitOffsets highestOffsets(const std::vector<StreamMessage>& messages) {
    CommitOffsets out;
    for (const auto& m : messages) {
        // emplace leaves an existing entry alone, so the next line raises it only for a larger
        // offset. Messages need not be in order: partition 0 with offsets 5, 9, 7 ends at 9. No
        // messages give an empty result.
        auto [it, inserted] = out.toMap.emplace(m.offset.partition, m.offset.offset);
        if (!inserted && it->second < m.offset.offset) it->second = m.offset.offset;
    }
    return out;
}

StreamOutput decodeStreamOutput(std::string_view text) {
    std::optional<std::string> nodeBaseURL;
    std::optional<std::string> subscriptionId;
    // Receives each member the parser reports and stores it if its key is known. An empty optional
    // means "not seen yet", which is how a repeated key is detected, even when both values are
    // equal.
    auto take = [&](std::string_view member, const boost::json::value& value) {
        std::optional<std::string>* slot = member == "nodeBaseURL"      ? &nodeBaseURL
                                           : member == "subscriptionId" ? &subscriptionId
                                                                        : nullptr;
        if (!slot) return;
        // Tested before the type check, so a repeated key is reported as a duplicate whatever its
        // second value is.
        if (*slot) throw std::invalid_argument("duplicate key \"" + std::string(member) + "\" in the subscribe answer");
        if (!value.is_string()) {
            throw std::invalid_argument("key \"" + std::string(member) + "\" of the subscribe answer is not a string");
        }
        *slot = std::string(value.get_string());
    };
    try {
        base::json::StreamingJsonObjectParser parser(
            [&](std::string_view member, boost::json::value element) {
                // An array under a known key is a value of the wrong kind; elements of other arrays are skipped.
                if (member == "nodeBaseURL" || member == "subscriptionId") take(member, boost::json::array{element});
            },
            [&](std::string_view member, boost::json::value value) { take(member, value); });
        parser.write(text);
        parser.finish();
    } catch (const base::json::StreamingJsonException& e) {
        throw std::invalid_argument(std::string("malformed subscribe answer: ") + e.what());
    }
    // The callbacks run just for members that are present, so absence can be judged only after the
    // whole text has been parsed.
    if (!nodeBaseURL) throw std::invalid_argument("the subscribe answer lacks the key \"nodeBaseURL\"");
    if (!subscriptionId) throw std::invalid_argument("the subscribe answer lacks the key \"subscriptionId\"");
    return StreamOutput{*nodeBaseURL, *subscriptionId};
}

std::vector<StreamMessage> parseMessages(std::string_view text) {
    // Malformed JSON throws Boost's own system error here; the shape checks below throw
    // std::invalid_argument.
    auto json = boost::json::parse(text);
    if (!json.is_object()) throw std::invalid_argument("the consume answer is not a JSON object");
    std::vector<StreamMessage> out;
    const auto* messages = json.get_object().if_contains("messages");
    if (!messages || messages->is_null()) return out;
    if (!messages->is_array()) throw std::invalid_argument("\"messages\" of the consume answer is not an array");
    out.reserve(messages->get_array().size());
    // One bad element fails the whole answer; messages already converted are discarded with the
    // local vector.
    for (const auto& element : messages->get_array()) {
        if (!element.is_object()) throw std::invalid_argument("a stream message is not a JSON object");
        out.push_back(DataClientJsonFormats::JsonFormats.fromJson<StreamMessage>(element));
    }
    return out;
}

std::vector<std::byte> decodeBase64(std::string_view text) {
    try {
        return base::text::base64Decode<std::vector<std::byte>>(text, {.zeroUnusedBits = true});
    } catch (const base::text::Base64Exception& e) {
        // Just the illegal-character case is reworded, with its index; other kinds are rethrown
        // unchanged with their original type.
        if (e.kind() != base::text::Base64Exception::Kind::ILLEGAL_CHARACTER) throw;
        throw std::invalid_argument("Illegal base64 character at index " + std::to_string(e.index()));
    }
}

const std::string& StreamPartitionMessage::partition() const {
    // The returned reference points into this object's raw message, so it is valid as long as the
    // partition lives.
    if (!raw_.metaData.partition) throw std::invalid_argument("the stream message has no partition id");
    return *raw_.metaData.partition;
}

std::shared_ptr<const StreamPartitionMessage> StreamPartitionMessage::apply(const std::string& layer,
                                                                            const StreamMessage& msg,
                                                                            bool isCompressed) {
    // The force switch is read on each call; the overload with four arguments lets a caller set it
    // explicitly.
    return apply(layer, msg, isCompressed, GZip::forceGzipDecode());
}

std::shared_ptr<const StreamPartitionMessage> StreamPartitionMessage::apply(const std::string& layer,
                                                                            const StreamMessage& msg, bool isCompressed,
                                                                            bool forceUnzip) {
    const auto& m = msg.metaData;
    // The handle is tested first, so a message with both a handle and data becomes a referenced
    // partition and its data is not decoded. An empty handle counts as none and falls through to
    // the data.
    if (m.dataHandle && !m.dataHandle->empty()) return std::make_shared<StreamReferencedPartitionMessage>(layer, msg);
    if (m.data) return std::make_shared<StreamEmbeddedPartitionMessage>(layer, msg, isCompressed, forceUnzip);
    throw std::invalid_argument("The stream message contains neither dataHandle nor embedded data");
}

// The body reads this->raw() because the parameter of the same name has been moved into the base
// class and hides the accessor.
StreamEmbeddedPartitionMessage::StreamEmbeddedPartitionMessage(std::string layer, StreamMessage raw, bool isCompressed,
                                                               bool forceUnzip)
    : StreamPartitionMessage(std::move(layer), std::move(raw)), isCompressed_(isCompressed) {
    data_ = decodeBase64(this->raw().metaData.data.value_or(""));
    // Data of a layer not marked compressed is kept as decoded, even if it looks like gzip.
    // Without the force switch, plain data on a compressed layer is also kept as it is.
    if (isCompressed_ && (forceUnzip || GZip::looksCompressed(data_))) {
        // A payload that starts like gzip but does not inflate (or inflates past the cap) is reported, not
        // passed on as data.
        data_ = GZip::decompress(data_);
    }
}

std::optional<std::int64_t> StreamEmbeddedPartitionMessage::dataSize() const {
    if (auto size = StreamPartitionMessage::dataSize()) return size;
    // This is the length after any inflation. With no size in the metadata, uncompressed "AAEC"
    // decodes to three bytes and gives 3.
    return static_cast<std::int64_t>(data_.size());
}

// The handle must be present, since it is dereferenced unchecked; apply tests that before building
// this type. The base class is initialised first, so the handle is copied from the stored message.
StreamReferencedPartitionMessage::StreamReferencedPartitionMessage(std::string layer, StreamMessage raw)
    : StreamPartitionMessage(std::move(layer), std::move(raw)), dataHandle_(*this->raw().metaData.dataHandle) {}

CheckpointMark HasCheckpointing::getCheckpointing(const HasCheckpointing& partition) {
    // The mark is a copy taken once, so the value tested is the value returned.
    auto mark = partition.checkpoint();
    if (!mark) {
        throw std::invalid_argument("Cannot checkpoint a stream partition " + partition.toString() +
                                    " without checkpoint information.");
    }
    return *mark;
}

// A missing partition id prints as empty text here, whereas partition() throws. This lets the
// error text of getCheckpointing describe such a message as well.
std::string StreamPartitionMessage::toString() const {
    return std::string(kindName()) + "(" + layer_ + "," + raw_.metaData.partition.value_or("") + "," +
           std::to_string(raw_.offset.partition) + "," + std::to_string(raw_.offset.offset) + ")";
}

std::shared_ptr<const StreamPartitionMessage> StreamEmbeddedPartitionMessage::withCheckpoint(
    CheckpointMark mark) const {
    // The copy takes over the already decoded data, so nothing is decoded again, but the payload
    // bytes are duplicated. This object stays unchanged for others who share it, and a mark it
    // already carries is replaced in the copy.
    auto copy = std::make_shared<StreamEmbeddedPartitionMessage>(*this);
    copy->checkpoint_ = std::move(mark);
    return copy;
}

std::shared_ptr<const StreamPartitionMessage> StreamReferencedPartitionMessage::withCheckpoint(
    CheckpointMark mark) const {
    // Copying the concrete type keeps the data handle, and the copy stays non-const just long
    // enough to receive its mark.
    auto copy = std::make_shared<StreamReferencedPartitionMessage>(*this);
    copy->checkpoint_ = std::move(mark);
    return copy;
}

}  // namespace ostrel::platform::data::client::service::stream
