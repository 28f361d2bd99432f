#include "platform/data/client/service/stream/StreamMessage.h"

#include <boost/json.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/json/StreamingJsonArrayParser.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::service::stream {

std::string CommitOffsets::toString() const {
    std::string out = "{";
    for (const auto& [partition, offset] : toMap) {
        if (out.size() > 1) out += ", ";
        out += std::to_string(partition) + ": " + std::to_string(offset);
    }
    return out + "}";
}

CommitOffsets highestOffsets(const std::vector<StreamMessage>& messages) {
    CommitOffsets out;
    for (const auto& m : messages) {
        auto [it, inserted] = out.toMap.emplace(m.offset.partition, m.offset.offset);
        if (!inserted && it->second < m.offset.offset) it->second = m.offset.offset;
    }
    return out;
}

StreamOutput decodeStreamOutput(std::string_view text) {
    std::optional<std::string> nodeBaseURL;
    std::optional<std::string> subscriptionId;
    auto take = [&](std::string_view member, const boost::json::value& value) {
        std::optional<std::string>* slot = member == "nodeBaseURL"      ? &nodeBaseURL
                                           : member == "subscriptionId" ? &subscriptionId
                                                                        : nullptr;
        if (!slot) return;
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
    if (!nodeBaseURL) throw std::invalid_argument("the subscribe answer lacks the key \"nodeBaseURL\"");
    if (!subscriptionId) throw std::invalid_argument("the subscribe answer lacks the key \"subscriptionId\"");
    return StreamOutput{*nodeBaseURL, *subscriptionId};
}

std::vector<StreamMessage> parseMessages(std::string_view text) {
    auto json = boost::json::parse(text);
    if (!json.is_object()) throw std::invalid_argument("the consume answer is not a JSON object");
    std::vector<StreamMessage> out;
    const auto* messages = json.get_object().if_contains("messages");
    if (!messages || messages->is_null()) return out;
    if (!messages->is_array()) throw std::invalid_argument("\"messages\" of the consume answer is not an array");
    out.reserve(messages->get_array().size());
    for (const auto& element : messages->get_array()) {
        if (!element.is_object()) throw std::invalid_argument("a stream message is not a JSON object");
        out.push_back(DataClientJsonFormats::JsonFormats.fromJson<StreamMessage>(element));
    }
    return out;
}

namespace {

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::vector<std::byte> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) throw std::invalid_argument("Input byte array has wrong 4-byte ending unit");
    std::size_t end = text.size();
    std::size_t fill = 0;
    while (end > 0 && text[end - 1] == '=' && fill < 2) {
        --end;
        ++fill;
    }
    std::vector<std::byte> out;
    out.reserve(end / 4 * 3 + 2);
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i) {
        int v = base64Value(text[i]);
        if (v < 0) {
            throw std::invalid_argument("Illegal base64 character at index " + std::to_string(i));
        }
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::byte>((buffer >> bits) & 0xFF));
        }
    }
    // The bits of the last unit that pad it to a byte must be zero.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
        throw std::invalid_argument("Last unit does not have enough valid bits");
    }
    return out;
}

const std::string& StreamPartitionMessage::partition() const {
    if (!raw_.metaData.partition) throw std::invalid_argument("the stream message has no partition id");
    return *raw_.metaData.partition;
}

std::shared_ptr<const StreamPartitionMessage> StreamPartitionMessage::apply(const std::string& layer,
                                                                            const StreamMessage& msg,
                                                                            bool isCompressed) {
    return apply(layer, msg, isCompressed, GZip::forceGzipDecode());
}

std::shared_ptr<const StreamPartitionMessage> StreamPartitionMessage::apply(const std::string& layer,
                                                                            const StreamMessage& msg, bool isCompressed,
                                                                            bool forceUnzip) {
    const auto& m = msg.metaData;
    if (m.dataHandle && !m.dataHandle->empty()) return std::make_shared<StreamReferencedPartitionMessage>(layer, msg);
    if (m.data) return std::make_shared<StreamEmbeddedPartitionMessage>(layer, msg, isCompressed, forceUnzip);
    throw std::invalid_argument("The stream message contains neither dataHandle nor embedded data");
}

StreamEmbeddedPartitionMessage::StreamEmbeddedPartitionMessage(std::string layer, StreamMessage raw, bool isCompressed,
                                                               bool forceUnzip)
    : StreamPartitionMessage(std::move(layer), std::move(raw)), isCompressed_(isCompressed) {
    data_ = decodeBase64(this->raw().metaData.data.value_or(""));
    if (isCompressed_ && (forceUnzip || GZip::looksCompressed(data_))) {
        // A payload that starts like gzip but does not inflate (or inflates past the cap) is reported, not
        // passed on as data.
        data_ = GZip::decompress(data_);
    }
}

std::optional<std::int64_t> StreamEmbeddedPartitionMessage::dataSize() const {
    if (auto size = StreamPartitionMessage::dataSize()) return size;
    return static_cast<std::int64_t>(data_.size());
}

StreamReferencedPartitionMessage::StreamReferencedPartitionMessage(std::string layer, StreamMessage raw)
    : StreamPartitionMessage(std::move(layer), std::move(raw)), dataHandle_(*this->raw().metaData.dataHandle) {}

}  // namespace ostrel::platform::data::client::service::stream
