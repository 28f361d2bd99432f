#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json/EnumFormat.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/ModelSupport.h"
#include "zri/ZRI.h"

// The six layer types with their type-specific properties, and the closed LayerType over them.
namespace ostrel::platform::data::client::model {

// The names of the six layer types; JSON carries the lower-cased name.
enum class LayerTypeName { Versioned, Stream, Volatile, Index, ObjectStore, InteractiveMap };
BOOST_DESCRIBE_ENUM(LayerTypeName, Versioned, Stream, Volatile, Index, ObjectStore, InteractiveMap)
constexpr base::json::EnumSerializer<LayerTypeName> jsonFormat(base::json::FormatTag<LayerTypeName>) {
    return base::json::EnumSerializer<LayerTypeName>("com.ostrel.platform.data.client.model.LayerTypeName");
}

// Encryption of a versioned or object-store layer's data; the text is the constant's name, exact case.
enum class EncryptionType { ostrelEncryption, cloudEncryption };
BOOST_DESCRIBE_ENUM(EncryptionType, ostrelEncryption, cloudEncryption)
// The constant's name ("ostrelEncryption"), read only in exactly that form.
using EncryptionTypeSerializer = base::json::TextFormat<EncryptionType>;
EncryptionTypeSerializer jsonFormat(base::json::FormatTag<EncryptionType>);

// The context of a read on a versioned layer that extends another one (query parameter `context`).
enum class VersionedLayerContext { DEFAULT, EXTENSION, SUPER };
BOOST_DESCRIBE_ENUM(VersionedLayerContext, DEFAULT, EXTENSION, SUPER)
constexpr auto enumWireTexts(VersionedLayerContext) {
    return base::text::wireTextsInLowerCase<VersionedLayerContext>();
}

// The existing layer on which a versioned layer's content is based.
struct VersionedLayerExtension {
    zri::ZRI catalogZri;
    std::string layerId;
    std::optional<std::int64_t> baseVersion;
    bool operator==(const VersionedLayerExtension&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionedLayerExtension, (), (catalogZri, layerId, baseVersion))

struct VersionedLayerProperties {
    std::optional<VersionedLayerExtension> extends;
    std::optional<EncryptionType> encryptionType = EncryptionType::ostrelEncryption;
    bool operator==(const VersionedLayerProperties&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionedLayerProperties, (), (extends, encryptionType))

struct VersionedLayerType {
    static constexpr LayerTypeName typeName = LayerTypeName::Versioned;
    std::optional<bool> secureHandles;
    std::optional<bool> subsetRestrictions;
    std::optional<VersionedLayerProperties> properties;
    bool operator==(const VersionedLayerType&) const = default;

    class Builder {
    public:
        Builder& withSecureHandles(bool value);
        Builder& withSubsetRestrictions(bool value);
        Builder& withProperties(VersionedLayerProperties value);
        // Replaces the extension of the properties, keeping their encryption type (ostrelEncryption when the
        // builder holds no properties yet).
        Builder& withExtensions(zri::ZRI catalogZri, std::string layerId,
                                std::optional<std::int64_t> baseVersion = std::nullopt);
        // Sets the encryption type of the properties, keeping their extension.
        Builder& withEncryptionType(EncryptionType value);
        VersionedLayerType build() const;

    private:
        VersionedLayerProperties& properties();
        std::optional<bool> secureHandles_;
        std::optional<bool> subsetRestrictions_;
        std::optional<VersionedLayerProperties> properties_;
    };
};
BOOST_DESCRIBE_STRUCT(VersionedLayerType, (), (secureHandles, subsetRestrictions, properties))

struct VolatileProperties {
    DataRedundancy dataRedundancy;
    std::int64_t storageCapacityMb;
    bool operator==(const VolatileProperties&) const = default;

    class Builder {
    public:
        Builder& withDataRedundancy(DataRedundancy value);
        Builder& withStorageCapacityMb(std::int64_t value);
        // Redundancy MultiInstance unless given; "storageCapacityMb is a required property." without a capacity.
        VolatileProperties build() const;

    private:
        std::optional<DataRedundancy> dataRedundancy_;
        std::optional<std::int64_t> storageCapacityMb_;
    };
};
BOOST_DESCRIBE_STRUCT(VolatileProperties, (), (dataRedundancy, storageCapacityMb))

struct VolatileLayerType {
    static constexpr LayerTypeName typeName = LayerTypeName::Volatile;
    std::optional<std::int64_t> ttl;  // milliseconds
    std::optional<VolatileProperties> volatileProperties;
    std::optional<bool> secureHandles;
    std::optional<bool> subsetRestrictions;
    bool operator==(const VolatileLayerType&) const = default;
};
BOOST_DESCRIBE_STRUCT(VolatileLayerType, (), (ttl, volatileProperties, secureHandles, subsetRestrictions))

// Throughput limits (KB per second; below zero means not given) or a parallelization, or both. The constructor
// refuses a record that has neither both throughputs at least 0 nor a parallelization (NaN is no throughput).
struct StreamProperties {
    double dataInThroughputKbps;
    double dataOutThroughputKbps;
    std::optional<std::int32_t> parallelization;

    StreamProperties(double dataInThroughputKbps, double dataOutThroughputKbps,
                     std::optional<std::int32_t> parallelization = std::nullopt);
    bool operator==(const StreamProperties&) const = default;

    class Builder {
    public:
        Builder& withDataInThroughputKbps(double value);
        Builder& withDataOutThroughputKbps(double value);
        Builder& withParallelization(std::int32_t value);
        // A throughput never given is -1.0.
        StreamProperties build() const;

    private:
        double dataInThroughputKbps_ = -1.0;
        double dataOutThroughputKbps_ = -1.0;
        std::optional<std::int32_t> parallelization_;
    };
};
BOOST_DESCRIBE_STRUCT(StreamProperties, (), (dataInThroughputKbps, dataOutThroughputKbps, parallelization))

struct StreamLayerType {
    static constexpr LayerTypeName typeName = LayerTypeName::Stream;
    std::optional<std::int64_t> ttl;  // milliseconds
    std::optional<StreamProperties> streamProperties;
    bool operator==(const StreamLayerType&) const = default;
};
BOOST_DESCRIBE_STRUCT(StreamLayerType, (), (ttl, streamProperties))

// The constructor requires at least one definition and no two with the same name (exact text).
struct IndexLayerType {
    static constexpr LayerTypeName typeName = LayerTypeName::Index;
    std::vector<IndexDefinition> indexDefinitions;
    Ttl ttl;

    IndexLayerType(std::vector<IndexDefinition> indexDefinitions, Ttl ttl = Ttl::SevenDays);
    bool operator==(const IndexLayerType&) const = default;

    class Builder {
    public:
        Builder& withIndexDefinitions(std::vector<IndexDefinition> definitions);
        Builder& addIndexDefinition(IndexDefinition definition);
        Builder& withTtl(Ttl value);
        // "indexDefinitions is a required property." when no definitions were ever given; ttl SevenDays unless given.
        IndexLayerType build() const;

    private:
        std::optional<std::vector<IndexDefinition>> indexDefinitions_;
        Ttl ttl_ = Ttl::SevenDays;
    };
};
BOOST_DESCRIBE_STRUCT(IndexLayerType, (), (indexDefinitions, ttl))

// Searchable properties are absent (never given), empty, or names.
struct InteractiveMapProperties {
    std::optional<std::vector<std::string>> searchableProperties;
    std::optional<std::int64_t> versionsToKeep;
    bool operator==(const InteractiveMapProperties&) const = default;

    class Builder {
    public:
        Builder& withSearchableProperties(std::vector<std::string> names);
        Builder& addSearchableProperties(std::string name);
        Builder& withVersionsToKeep(std::int64_t value);
        InteractiveMapProperties build() const;

    private:
        std::optional<std::vector<std::string>> searchableProperties_;
        std::optional<std::int64_t> versionsToKeep_;
    };
};
BOOST_DESCRIBE_STRUCT(InteractiveMapProperties, (), (searchableProperties, versionsToKeep))

struct InteractiveMapLayerType {
    static constexpr LayerTypeName typeName = LayerTypeName::InteractiveMap;
    std::optional<InteractiveMapProperties> interactiveMapProperties;
    bool operator==(const InteractiveMapLayerType&) const = default;
};
BOOST_DESCRIBE_STRUCT(InteractiveMapLayerType, (), (interactiveMapProperties))

struct ObjectStoreLayerType {
    static constexpr LayerTypeName typeName = LayerTypeName::ObjectStore;
    EncryptionType encryptionType = EncryptionType::ostrelEncryption;
    ObjectStoreLayerTtl ttl = ObjectStoreLayerTtl::Unlimited;
    bool operator==(const ObjectStoreLayerType&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectStoreLayerType, (), (encryptionType, ttl))

// A layer's type with its properties: exactly one of the six. The conversion to the type it holds returns that
// object; a conversion to another fails with TypeCastException "Type com.ostrel.platform.data.client.model.<held>
// can not be cast into com.ostrel.platform.data.client.model.<requested>".
class LayerType : public OneKindOf<VersionedLayerType, StreamLayerType, VolatileLayerType, IndexLayerType,
                                   ObjectStoreLayerType, InteractiveMapLayerType> {
public:
    using OneKindOf::OneKindOf;
    LayerType() : OneKindOf(VersionedLayerType{}) {}

    const IndexLayerType& asIndex() const { return as<IndexLayerType>(); }
    const InteractiveMapLayerType& asInteractiveMap() const { return as<InteractiveMapLayerType>(); }
    const ObjectStoreLayerType& asObjectStore() const { return as<ObjectStoreLayerType>(); }
    const StreamLayerType& asStream() const { return as<StreamLayerType>(); }
    const VersionedLayerType& asVersioned() const { return as<VersionedLayerType>(); }
    const VolatileLayerType& asVolatile() const { return as<VolatileLayerType>(); }
    bool isIndex() const { return is<IndexLayerType>(); }
    bool isObjectstore() const { return is<ObjectStoreLayerType>(); }
    bool isStream() const { return is<StreamLayerType>(); }
    bool isVersioned() const { return is<VersionedLayerType>(); }
    bool isVolatile() const { return is<VolatileLayerType>(); }
    bool isInteractive() const { return is<InteractiveMapLayerType>(); }
    LayerTypeName layerType() const;
};

}  // namespace ostrel::platform::data::client::model
