#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/Layer.h"
#include "zri/ZRI.h"

// What a caller sends to create a catalog or replace its configuration.
namespace ostrel::platform::data::client::model {

// A layer to create or replace. Only object-store and interactive-map layers may carry unsupportedContentType
// (the configuration client then sends no content type); for the others the constructor fails with
// std::invalid_argument "Content-type is a mandatory field for layer: <Versioned|Stream|Volatile|Index>".
struct WritableLayer {
    static constexpr std::string_view unsupportedContentType = "unsupported";

    std::string id;
    std::string name;
    std::string summary;
    std::string description;
    LayerType layerType;
    PartitioningType partitioning;
    Volume volume;
    std::string contentType;
    std::optional<Coverage> coverage;
    std::optional<LayerSchema> schema;
    std::optional<ContentEncoding> contentEncoding;
    std::set<std::string> tags;
    std::set<std::string> billingTags;
    std::optional<DigestAlgorithm> digest;
    std::optional<CrcAlgorithm> crc;

    WritableLayer(std::string id, std::string name, std::string summary, std::string description, LayerType layerType,
                  PartitioningType partitioning, Volume volume, std::string contentType,
                  std::optional<Coverage> coverage = std::nullopt, std::optional<LayerSchema> schema = std::nullopt,
                  std::optional<ContentEncoding> contentEncoding = std::nullopt, std::set<std::string> tags = {},
                  std::set<std::string> billingTags = {}, std::optional<DigestAlgorithm> digest = std::nullopt,
                  std::optional<CrcAlgorithm> crc = std::nullopt);
    bool operator==(const WritableLayer&) const = default;

    class Builder {
    public:
        Builder() = default;
        // Filled from a read layer: everything both records have but owner and created; an object-store layer's
        // content type becomes unsupportedContentType.
        explicit Builder(const Layer& layer);

        Builder& withId(std::string value);
        Builder& withName(std::string value);
        Builder& withSummary(std::string value);
        Builder& withDescription(std::string value);
        Builder& withContentType(std::string value);
        Builder& withLayerType(LayerType value);
        Builder& withPartitioning(PartitioningType value);
        Builder& withVolume(Volume value);
        Builder& withContentEncoding(ContentEncoding value);
        Builder& withSchema(LayerSchema value);
        Builder& withCoverage(Coverage value);
        Builder& withDigest(DigestAlgorithm value);
        Builder& withCrc(CrcAlgorithm value);
        Builder& withTags(std::set<std::string> value);
        Builder& withBillingTags(std::set<std::string> value);

        // Requires id, name, summary, description, layerType, partitioning and volume, in this order (the
        // required-field error of the first absent one); then a content type, except for an object-store layer,
        // which always gets unsupportedContentType.
        WritableLayer build() const;

    private:
        std::optional<std::string> id_, name_, summary_, description_, contentType_;
        std::optional<LayerType> layerType_;
        std::optional<PartitioningType> partitioning_;
        std::optional<Volume> volume_;
        std::optional<ContentEncoding> contentEncoding_;
        std::optional<LayerSchema> schema_;
        std::optional<Coverage> coverage_;
        std::optional<DigestAlgorithm> digest_;
        std::optional<CrcAlgorithm> crc_;
        std::set<std::string> tags_;
        std::set<std::string> billingTags_;
    };
};
BOOST_DESCRIBE_STRUCT(WritableLayer, (),
                      (id, name, summary, description, layerType, partitioning, volume, contentType, coverage, schema,
                       contentEncoding, tags, billingTags, digest, crc))

// A catalog to create or replace, its layers included.
struct WritableCatalogConfiguration {
    std::string id;
    std::string name;
    std::string summary;
    std::string description;
    std::vector<WritableLayer> layers;
    bool notificationsEnabled = false;
    std::set<std::string> tags;
    std::optional<zri::ZRI> zri;
    std::optional<std::int64_t> version;
    std::optional<Replication> replication;
    std::optional<AutomaticVersionDeletion> automaticVersionDeletion;
    std::optional<zri::ZRI> areaScheme;
    std::optional<bool> subsetRestrictions;

    bool operator==(const WritableCatalogConfiguration&) const = default;

    class Builder {
    public:
        Builder() = default;
        // Filled from a read configuration, one layer builder per read layer in order; the version to send is the
        // read version plus one (derived here once; build takes it as it is). Owner, billing tags, creation time
        // and the marketplace flag are not taken over.
        explicit Builder(const CatalogConfiguration& configuration);

        Builder& withId(std::string value);
        Builder& withName(std::string value);
        Builder& withSummary(std::string value);
        Builder& withDescription(std::string value);
        Builder& withZri(zri::ZRI value);
        Builder& withTags(std::set<std::string> value);
        Builder& withNotificationsEnabled(bool value);
        // Replaces the layer builders, those taken from a read configuration included.
        Builder& withLayers(std::vector<WritableLayer::Builder> layers);
        Builder& withReplication(Replication value);
        Builder& withAutomaticVersionDeletion(AutomaticVersionDeletion value);
        Builder& withAreaScheme(zri::ZRI value);
        Builder& withSubsetRestrictions(bool value);
        // The builder's own layer builders, to add or change layers in place.
        std::vector<WritableLayer::Builder>& getLayers() { return layers_; }

        // Requires id, name, summary and description, in this order; then builds every layer in order, the first
        // failing layer failing the catalog.
        WritableCatalogConfiguration build() const;

    private:
        std::optional<zri::ZRI> zri_;
        std::optional<std::int64_t> baseVersion_;
        std::optional<std::string> id_, name_, summary_, description_;
        std::set<std::string> tags_;
        bool notificationsEnabled_ = false;
        std::optional<AutomaticVersionDeletion> automaticVersionDeletion_;
        std::vector<WritableLayer::Builder> layers_;
        std::optional<Replication> replication_;
        std::optional<zri::ZRI> areaScheme_;
        std::optional<bool> subsetRestrictions_;
    };
};
BOOST_DESCRIBE_STRUCT(WritableCatalogConfiguration, (),
                      (id, name, summary, description, layers, notificationsEnabled, tags, zri, version, replication,
                       automaticVersionDeletion, areaScheme, subsetRestrictions))

}  // namespace ostrel::platform::data::client::model
