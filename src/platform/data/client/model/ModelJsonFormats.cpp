// The JSON formats that the data model's types declare next to them.
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Overloaded.h"
#include "base/json/EnumFormat.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/model/IndexValue.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"

namespace ostrel::platform::data::client::model {

namespace {

using base::json::JsonRecordException;

// A member read with the record mapper, its failure under the member's name.
template <class T>
T readMember(const boost::json::value& json, std::string_view name) {
    // Only a JsonRecordException is caught and renamed; other exceptions pass through unchanged.
    try {
        return base::json::fromJson<T>(json);
    } catch (const JsonRecordException& failure) {
        // Puts the member's name in front of the path the mapper reported, so a bad element inside
        // tileLevels is located from the enclosing object; the detail text stays as it was.
        throw JsonRecordException(base::json::detail::joinPath(std::string(name), failure.path()), failure.detail());
    }
}

// A member that must be a JSON string, else "Unsupported IndexDefinition for <field> field <value found>".
std::string indexDefinitionText(const boost::json::object& object, std::string_view field) {
    const auto* value = object.if_contains(field);
    // The null test comes first because a missing member has no value to inspect. The exception's
    // path stays empty, as the message itself names the field.
    if (value == nullptr || !value->is_string()) {
        throw JsonRecordException("", "Unsupported IndexDefinition for " + std::string(field) + " field " +
                                          (value == nullptr ? "null" : base::json::textOf(*value)));
    }
    return std::string(value->get_string());
}

// A member taken only when it is a JSON integer.
template <class T>
std::optional<T> integerMember(const boost::json::object& object, std::string_view field) {
    const auto* value = object.if_contains(field);
    // Boost.JSON keeps integers and doubles apart, so 12 is taken but 12.0 and "12" count as
    // absent. The unsigned kind appears for parsed integers above the signed 64-bit range, such as
    // 9223372036854775808.
    if (value == nullptr || !(value->is_int64() || value->is_uint64())) {
        return std::nullopt;
    }
    // The integer found is 64 bits wide while T may be narrower, as for zoomLevel, so the
    // conversion is left to the record mapper and its failure names the field.
    return readMember<T>(*value, field);
}

using base::Overloaded;

}  // namespace

boost::json::value PartitioningSchemeSerializer::write(const PartitioningType& value) const {
    // std::visit needs one result type from the handlers, hence the explicit boost::json::value on
    // lambdas that return objects or nullptr. The null written for NoPartitioning is not an
    // object, so read() turns it back into NoPartitioning.
    return std::visit(Overloaded{
                          [](const GenericPartitioning&) -> boost::json::value {
                              return boost::json::object{{"scheme", "generic"}};
                          },
                          [](const OstrelTilePartitioning& tiles) -> boost::json::value {
                              return boost::json::object{{"scheme", "ostreltile"},
                                                         {"tileLevels", base::json::toJson(tiles.tileLevels)}};
                          },
                          [](const NoPartitioning&) -> boost::json::value { return nullptr; },
                      },
                      value.value());
}

PartitioningType PartitioningSchemeSerializer::read(const boost::json::value& json) const {
    const auto* object = json.if_object();
    const auto* scheme = object == nullptr ? nullptr : object->if_contains("scheme");
    // A value that is not an object, or whose scheme is missing or not a string, means no
    // partitioning rather than an error: null and {"scheme": 5} both end here. Only a string
    // scheme that is not recognized throws, and since the match is case-sensitive, "Generic" does.
    if (scheme == nullptr || !scheme->is_string()) {
        return NoPartitioning{};
    }
    if (scheme->get_string() == "generic") {
        return GenericPartitioning{};
    }
    if (scheme->get_string() == "ostreltile") {
        const auto* levels = object->if_contains("tileLevels");
        // Only a missing tileLevels falls back to the default tile partitioning; one that is
        // present, even as null, goes to the record mapper.
        if (levels == nullptr) {
            return OstrelTilePartitioning{};
        }
        return OstrelTilePartitioning{readMember<std::vector<std::int32_t>>(*levels, "tileLevels")};
    }
    throw JsonRecordException("", "Unsupported Partition scheme type " + std::string(scheme->get_string()));
}

boost::json::value MaxMemoryPolicySerializer::write(MaxMemoryPolicy value) const {
    // Writing takes the constant's name directly while read() goes through EnumSerializer, so the
    // two directions are defined separately and have to be kept in agreement.
    return boost::json::string(base::text::enumName(value));
}

MaxMemoryPolicy MaxMemoryPolicySerializer::read(const boost::json::value& json) const {
    return base::json::EnumSerializer<MaxMemoryPolicy>("com.ostrel.platform.data.client.model.MaxMemoryPolicy")
        .read(json);
}

base::json::TextFormat<DataRedundancy> jsonFormat(base::json::FormatTag<DataRedundancy>) {
    // The first function writes and the second reads. "MULTI-INSTANCE" is read as MultiInstance
    // and written back as "multi-instance", so the original letter case is not kept.
    return {[](const DataRedundancy& value) { return std::string(base::text::enumText(value)); },
            &valueOfIgnoreCase<DataRedundancy>};
}

base::json::TextFormat<DigestAlgorithm> jsonFormat(base::json::FormatTag<DigestAlgorithm>) {
    // Names are neither checked nor normalized: "sha-256" is read without error but does not equal
    // DigestAlgorithm::SHA256, whose name is "SHA-256".
    return {[](const DigestAlgorithm& value) { return value.name; },
            [](std::string_view name) { return DigestAlgorithm{std::string(name)}; }};
}

base::json::TextFormat<CrcAlgorithm> jsonFormat(base::json::FormatTag<CrcAlgorithm>) {
    return {[](const CrcAlgorithm& value) { return value.name; },
            [](std::string_view name) { return CrcAlgorithm{std::string(name)}; }};
}

boost::json::value IndexDefinitionSerializer::write(const IndexDefinition& value) const {
    // An index type the client does not know is not kept as text: "float" is read as Unsupported
    // and written back as "unsupported".
    boost::json::object object{{"name", value.name}, {"type", base::text::enumText(value.indexType)}};
    if (value.duration) {
        object.emplace("duration", *value.duration);
    }
    if (value.zoomLevel) {
        object.emplace("zoomLevel", *value.zoomLevel);
    }
    return object;
}

IndexDefinition IndexDefinitionSerializer::read(const boost::json::value& json) const {
    const auto* object = json.if_object();
    if (object == nullptr) {
        // The lines below dereference the pointer, so this call must not return.
        base::json::detail::wrongKind("an object", json);
    }
    // Name is read before type, so when both are missing the error is about the name.
    std::string name = indexDefinitionText(*object, "name");
    const IndexType type = valueOfIgnoreCase<IndexType>(indexDefinitionText(*object, "type"));
    auto duration = integerMember<std::int64_t>(*object, "duration");
    auto zoomLevel = integerMember<std::int32_t>(*object, "zoomLevel");
    // Integers skipped above surface here: a "timewindow" definition whose duration is the string
    // "3600000" arrives without one, and the constructor refuses it with "requirement failed:
    // duration not defined".
    return IndexDefinition(std::move(name), type, duration, zoomLevel);
}

TtlSerializer jsonFormat(base::json::FormatTag<Ttl>) {
    // An unknown period such as "14.days" comes back out of text() exactly as it was read.
    return {[](const Ttl& value) { return value.text(); }, &valueOfIgnoreCase<Ttl>};
}

ObjectStoreLayerTtlSerializer jsonFormat(base::json::FormatTag<ObjectStoreLayerTtl>) {
    // The known periods differ from those of Ttl: "3.years" is a constant here but an unknown
    // period there.
    return {[](const ObjectStoreLayerTtl& value) { return value.text(); }, &valueOfIgnoreCase<ObjectStoreLayerTtl>};
}

EncryptionTypeSerializer jsonFormat(base::json::FormatTag<EncryptionType>) {
    // EncryptionType declares no table of wire texts, so its constants' names are the JSON texts
    // and renaming a constant changes the format.
    return {[](const EncryptionType& value) { return std::string(base::json::enumText(value)); },
            [](std::string_view text) { return base::json::enumFromText<EncryptionType>(text); }};
}

boost::json::value IndexValueSerializer::write(const IndexValue& value) const {
    // Writes the bare value without its kind, and null for both the empty and the unsupported one,
    // so the JSON alone cannot tell which alternative it came from.
    return std::visit(Overloaded{
                          [](const BooleanIndexValue& v) -> boost::json::value { return v.value; },
                          [](const IntIndexValue& v) -> boost::json::value { return v.value; },
                          [](const StringIndexValue& v) -> boost::json::value { return boost::json::string(v.value); },
                          [](const OstrelTileIndexValue& v) -> boost::json::value { return v.tile; },
                          [](const TimeWindowIndexValue& v) -> boost::json::value { return v.time; },
                          [](const EmptyIndexValue&) -> boost::json::value { return nullptr; },
                          [](const UnsupportedIndexValue&) -> boost::json::value { return nullptr; },
                      },
                      value.value());
}

IndexValue IndexValueSerializer::read(const boost::json::value&) const {
    // Throws for whatever input, null included; the code that knows the attribute's index type has
    // to choose the alternative itself.
    throw JsonRecordException("",
                              "Not enough information to deserialize the IndexValue from JSON value. Deserialization "
                              "is implemented in upper object that contains the meta information about index value "
                              "types.");
}

}  // namespace ostrel::platform::data::client::model
