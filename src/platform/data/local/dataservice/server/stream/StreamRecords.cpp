/*
 * Converts between the JSON bodies of the stream API and its records, and stored messages into
 * served ones. A request body is parsed to a tree, checked for required keys and read into its
 * record, with failures turned into std::invalid_argument. Consumer properties may come under two
 * names, so they are first brought to their Kafka keys and then read by the general record code. A
 * subscription body is scanned a second time for repeated properties, which the tree can no longer
 * show.
 */
#include "platform/data/local/dataservice/server/stream/StreamRecords.h"

#include <chrono>
#include <stdexcept>

#include "base/json/JsonNodes.h"
#include "base/json/JsonRequiredKeys.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"
#include "base/text/Base64.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

using base::json::JsonRecordException;

// The match is exact, including case. The returned view points into the static name table, so it
// stays valid for the whole run.
std::optional<std::string_view> kafkaConsumerPropertiesRenameTo(std::string_view fieldName) {
    for (const auto& [field, wire] : KafkaConsumerProperties::jsonNames) {
        if (field == fieldName) return wire;
    }
    return std::nullopt;
}

std::optional<std::string_view> kafkaConsumerPropertiesRenameFrom(std::string_view wireKey) {
    for (const auto& [field, wire] : KafkaConsumerProperties::jsonNames) {
        if (wire == wireKey) return field;
    }
    return std::nullopt;
}

namespace {

// The Kafka key under which a member of a consumer-property object is read: its own key when it is one, the key of
// its field name when it is one, nothing for any other key.
std::optional<std::string_view> wireKeyOf(std::string_view key) {
    // A Kafka key is returned as the caller's own view, not the table's, so the text behind the
    // argument must outlive the result. For example, "group.id" comes back as it is, "groupId"
    // becomes "group.id" and "group" gives nothing.
    if (kafkaConsumerPropertiesRenameFrom(key)) return key;
    return kafkaConsumerPropertiesRenameTo(key);
}

// The argument must be a Kafka key from the table, because the lookup result is dereferenced
// unchecked; callers pass what wireKeyOf returned.
[[noreturn]] void givenTwice(std::string_view wireKey) {
    throw JsonRecordException(std::string(*kafkaConsumerPropertiesRenameFrom(wireKey)),
                              "the property is given more than once");
}

}  // namespace

boost::json::value KafkaConsumerPropertiesFormat::write(const KafkaConsumerProperties& properties) const {
    boost::json::object object;
    base::json::detail::writeMembers(properties, object);
    return object;
}

KafkaConsumerProperties KafkaConsumerPropertiesFormat::read(const boost::json::value& json) const {
    const auto* object = json.if_object();
    if (object == nullptr) {
        throw JsonRecordException("", "expected an object, found " + std::string(base::json::kindName(json)));
    }
    boost::json::object byWireKey;
    for (const auto& member : *object) {
        const auto wireKey = wireKeyOf(member.key());
        // Unknown members are skipped, not refused.
        if (!wireKey) continue;
        // Catches a property given under both names, such as "groupId" with "group.id". Without
        // this test, emplace would keep the first value and silently drop the second.
        if (byWireKey.contains(*wireKey)) givenTwice(*wireKey);
        byWireKey.emplace(*wireKey, member.value());
    }
    KafkaConsumerProperties properties;
    try {
        base::json::detail::readMembers(byWireKey, properties);
    } catch (const JsonRecordException& failure) {
        // The members were read under Kafka keys, so the failure names one; it is turned back into
        // the field name the caller is promised. A path that is not a Kafka key is passed on
        // unchanged.
        const auto field = kafkaConsumerPropertiesRenameFrom(failure.path());
        if (!field) throw;
        throw JsonRecordException(std::string(*field), failure.detail());
    }
    return properties;
}

// The returned function holds its own copy of the index, so it can be kept and used after this
// call.
std::function<Message(const db::model::Stream::Partition&)> StreamMappers::partitionToMessageMapper(
    std::int32_t topicPartition) {
    return [topicPartition](const db::model::Stream::Partition& stored) {
        Message message;
        message.metaData.partition = stored.partition();
        message.metaData.checksum = stored.checksum();
        message.metaData.compressedDataSize = stored.compressedSize();
        message.metaData.dataSize = stored.size();
        // A message stored without inline data leaves the field unset, which keeps the key out of
        // the written JSON.
        if (stored.data()) {
            const auto& bytes = *stored.data();
            message.metaData.data =
                base::text::base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        message.metaData.dataHandle = stored.handle();
        // Fractions of a millisecond are cut off, not rounded: 1.9996 seconds after the epoch
        // gives 1999.
        message.metaData.timestamp =
            std::chrono::duration_cast<std::chrono::milliseconds>(stored.timestamp().time_since_epoch()).count();
        message.offset = StreamOffset{topicPartition, stored.offset()};
        return message;
    };
}

namespace {

// The tree of a request body that must be a JSON object.
boost::json::value parseObject(std::string_view body) {
    boost::json::value parsed;
    try {
        parsed = base::json::parseJson(body);
    } catch (const std::exception& failure) {
        // Any parser failure becomes std::invalid_argument, the type that callers of the readers
        // rely on for a bad body.
        throw std::invalid_argument(std::string("The request body is not JSON: ") + failure.what());
    }
    if (!parsed.is_object()) throw std::invalid_argument("The request body is not a JSON object");
    return parsed;
}

template <class T>
T readObject(std::string_view body) {
    const auto parsed = parseObject(body);
    try {
        // Missing keys are looked for before conversion; both steps fail with JsonRecordException
        // and so share the handler below.
        base::json::requireKeys<T>(parsed);
        return base::json::fromJson<T>(parsed);
    } catch (const JsonRecordException& failure) {
        throw std::invalid_argument(std::string("The request body is invalid: ") + failure.what());
    }
}

// The tree collapses a key given twice into one member; the node form still holds both, so a consumer property
// repeated under one key is found there (in the last "kafkaConsumerProperties" member, the one the tree keeps).
void refuseRepeatedProperties(std::string_view body) {
    const base::json::JsonNodeDocument document(body);
    const base::json::JsonNode* nodes = document.root();
    if (nodes == nullptr || nodes[0].kind != base::json::JsonNode::Kind::Object) return;
    std::optional<std::uint32_t> properties;
    // Nodes lie in one flat array: a key at i, its value at i + 1, and the value's end is the
    // index of the next key. In {"kafkaConsumerProperties":{"group.id":"a","group.id":"b"}} the
    // outer key is node 1 and its object node 2. The inner keys are nodes 3 and 5, and the second
    // one fails.
    std::uint32_t i = 1;
    for (std::uint32_t k = 0; k < nodes[0].size; ++k) {
        // Later matches overwrite earlier ones, so the last member wins, and its value node is the
        // one remembered.
        if (nodes[i].string() == "kafkaConsumerProperties") properties = i + 1;
        i = nodes[i + 1].end;
    }
    if (!properties || nodes[*properties].kind != base::json::JsonNode::Kind::Object) return;
    std::vector<std::string_view> seen;
    i = *properties + 1;
    for (std::uint32_t k = 0; k < nodes[*properties].size; ++k) {
        // Keys are compared in their Kafka form, and unknown keys may repeat freely.
        if (const auto wireKey = wireKeyOf(nodes[i].string())) {
            for (const auto known : seen) {
                if (known == *wireKey) {
                    throw std::invalid_argument(
                        std::string("The request body is invalid: Field \"kafkaConsumerProperties.") +
                        std::string(*kafkaConsumerPropertiesRenameFrom(*wireKey)) +
                        "\": the property is given more than once");
                }
            }
            seen.push_back(*wireKey);
        }
        i = nodes[i + 1].end;
    }
}

}  // namespace

SubscriptionProperties readSubscriptionProperties(std::string_view body) {
    auto properties = readObject<SubscriptionProperties>(body);
    // Runs after readObject, so the body is already known to be a JSON object with valid
    // properties, and other errors are reported first.
    refuseRepeatedProperties(body);
    return properties;
}

CommitOffsetsRequest readCommitOffsetsRequest(std::string_view body) {
    return readObject<CommitOffsetsRequest>(body);
}

SeekOffsetsRequest readSeekOffsetsRequest(std::string_view body) {
    return readObject<SeekOffsetsRequest>(body);
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
