/*
 * Gathers layer settings through chained builder calls and copies them into plain records when
 * build() is called, so a builder keeps its values and can build again. Rules that concern a
 * stream's or index layer's contents sit in the record constructors, where they also hold for
 * records made without a builder. A value that must simply be present is checked in build()
 * through required(). The held alternative of a LayerType supplies its name through its static
 * typeName.
 */
#include "platform/data/client/model/LayerType.h"

#include <set>

namespace ostrel::platform::data::client::model {

VersionedLayerType::Builder& VersionedLayerType::Builder::withSecureHandles(bool value) {
    secureHandles_ = value;
    return *this;
}

VersionedLayerType::Builder& VersionedLayerType::Builder::withSubsetRestrictions(bool value) {
    subsetRestrictions_ = value;
    return *this;
}

// Replaces the properties as a whole, so an extension or encryption type set earlier is lost; call
// this before withExtensions and withEncryptionType.
VersionedLayerType::Builder& VersionedLayerType::Builder::withProperties(VersionedLayerProperties value) {
    properties_ = std::move(value);
    return *this;
}

VersionedLayerProperties& VersionedLayerType::Builder::properties() {
    // Created only when first needed, so a builder never asked for an extension or encryption type
    // builds a layer with absent properties.
    if (!properties_) properties_ = VersionedLayerProperties{};
    return *properties_;
}

VersionedLayerType::Builder& VersionedLayerType::Builder::withExtensions(zri::ZRI catalogZri, std::string layerId,
                                                                         std::optional<std::int64_t> baseVersion) {
    properties().extends = VersionedLayerExtension{std::move(catalogZri), std::move(layerId), baseVersion};
    return *this;
}

VersionedLayerType::Builder& VersionedLayerType::Builder::withEncryptionType(EncryptionType value) {
    properties().encryptionType = value;
    return *this;
}

VersionedLayerType VersionedLayerType::Builder::build() const {
    // The values are matched by position with the fields of VersionedLayerType; the two flags have
    // the same type, so swapping them would still compile.
    return VersionedLayerType{secureHandles_, subsetRestrictions_, properties_};
}

VolatileProperties::Builder& VolatileProperties::Builder::withDataRedundancy(DataRedundancy value) {
    dataRedundancy_ = value;
    return *this;
}

VolatileProperties::Builder& VolatileProperties::Builder::withStorageCapacityMb(std::int64_t value) {
    storageCapacityMb_ = value;
    return *this;
}

VolatileProperties VolatileProperties::Builder::build() const {
    return VolatileProperties{dataRedundancy_.value_or(DataRedundancy::MultiInstance),
                              required(storageCapacityMb_, "storageCapacityMb")};
}

StreamProperties::StreamProperties(double dataInThroughputKbps, double dataOutThroughputKbps,
                                   std::optional<std::int32_t> parallelization)
    : dataInThroughputKbps(dataInThroughputKbps),
      dataOutThroughputKbps(dataOutThroughputKbps),
      parallelization(parallelization) {
    // Either side is enough: 0 and 0 pass, 500 and -1 fail without a parallelization, and -1 and
    // -1 pass with one, whatever its value.
    require((dataInThroughputKbps >= 0 && dataOutThroughputKbps >= 0) || parallelization,
            "(dataInThroughputKbps and dataOutThroughputKbps) or parallelization is a required property.");
}

StreamProperties::Builder& StreamProperties::Builder::withDataInThroughputKbps(double value) {
    dataInThroughputKbps_ = value;
    return *this;
}

StreamProperties::Builder& StreamProperties::Builder::withDataOutThroughputKbps(double value) {
    dataOutThroughputKbps_ = value;
    return *this;
}

StreamProperties::Builder& StreamProperties::Builder::withParallelization(std::int32_t value) {
    parallelization_ = value;
    return *this;
}

StreamProperties StreamProperties::Builder::build() const {
    return StreamProperties(dataInThroughputKbps_, dataOutThroughputKbps_, parallelization_);
}

IndexLayerType::IndexLayerType(std::vector<IndexDefinition> definitions, Ttl ttl)
    : indexDefinitions(std::move(definitions)), ttl(std::move(ttl)) {
    // Checks the member, because the parameter has already been moved from.
    require(!indexDefinitions.empty(), "Index layer should contain at least one index definition.");
    // The set keeps one entry per name, so repeated names make it smaller than the list: a, b, a
    // gives 2 names for 3 definitions.
    std::set<std::string> names;
    for (const auto& definition : indexDefinitions) names.insert(definition.name);
    require(names.size() == indexDefinitions.size(), "Index layer can't contain index definitions with the same name.");
}

IndexLayerType::Builder& IndexLayerType::Builder::withIndexDefinitions(std::vector<IndexDefinition> definitions) {
    indexDefinitions_ = std::move(definitions);
    return *this;
}

IndexLayerType::Builder& IndexLayerType::Builder::addIndexDefinition(IndexDefinition definition) {
    // Appends to a list given through withIndexDefinitions, whereas a later withIndexDefinitions
    // call drops what was added here.
    if (!indexDefinitions_) indexDefinitions_.emplace();
    indexDefinitions_->push_back(std::move(definition));
    return *this;
}

IndexLayerType::Builder& IndexLayerType::Builder::withTtl(Ttl value) {
    ttl_ = std::move(value);
    return *this;
}

IndexLayerType IndexLayerType::Builder::build() const {
    // A list that was given but is empty counts as present here and is refused by the
    // IndexLayerType constructor instead.
    return IndexLayerType(required(indexDefinitions_, "indexDefinitions"), ttl_);
}

InteractiveMapProperties::Builder& InteractiveMapProperties::Builder::withSearchableProperties(
    std::vector<std::string> names) {
    searchableProperties_ = std::move(names);
    return *this;
}

InteractiveMapProperties::Builder& InteractiveMapProperties::Builder::addSearchableProperties(std::string name) {
    // The first name turns an absent list into a present one; without it the built properties keep
    // the list absent.
    if (!searchableProperties_) searchableProperties_.emplace();
    searchableProperties_->push_back(std::move(name));
    return *this;
}

InteractiveMapProperties::Builder& InteractiveMapProperties::Builder::withVersionsToKeep(std::int64_t value) {
    versionsToKeep_ = value;
    return *this;
}

InteractiveMapProperties InteractiveMapProperties::Builder::build() const {
    return InteractiveMapProperties{searchableProperties_, versionsToKeep_};
}

LayerTypeName LayerType::layerType() const {
    // Since v is a const reference, decay is needed to reach the class that owns typeName. An
    // alternative added to LayerType without a typeName would not compile here.
    return std::visit([](const auto& v) { return std::decay_t<decltype(v)>::typeName; }, value());
}

}  // namespace ostrel::platform::data::client::model
