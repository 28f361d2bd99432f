#include "platform/data/client/model/WritableCatalogConfiguration.h"

namespace ostrel::platform::data::client::model {

namespace {

bool mayLackContentType(LayerTypeName type) {
    return type == LayerTypeName::ObjectStore || type == LayerTypeName::InteractiveMap;
}

}  // namespace

WritableLayer::WritableLayer(std::string id, std::string name, std::string summary, std::string description,
                             LayerType layerType, PartitioningType partitioning, Volume volume, std::string contentType,
                             std::optional<Coverage> coverage, std::optional<LayerSchema> schema,
                             std::optional<ContentEncoding> contentEncoding, std::set<std::string> tags,
                             std::set<std::string> billingTags, std::optional<DigestAlgorithm> digest,
                             std::optional<CrcAlgorithm> crc)
    : id(std::move(id)),
      name(std::move(name)),
      summary(std::move(summary)),
      description(std::move(description)),
      layerType(std::move(layerType)),
      partitioning(std::move(partitioning)),
      volume(std::move(volume)),
      contentType(std::move(contentType)),
      coverage(std::move(coverage)),
      schema(std::move(schema)),
      contentEncoding(contentEncoding),
      tags(std::move(tags)),
      billingTags(std::move(billingTags)),
      digest(std::move(digest)),
      crc(std::move(crc)) {
    const LayerTypeName type = this->layerType.layerType();
    if (!mayLackContentType(type) && this->contentType == unsupportedContentType) {
        throw std::invalid_argument("Content-type is a mandatory field for layer: " +
                                    std::string(base::text::enumName(type)));
    }
}

WritableLayer::Builder::Builder(const Layer& layer)
    : id_(layer.id),
      name_(layer.name),
      summary_(layer.summary),
      description_(layer.description),
      contentType_(layer.layerType.isObjectstore() ? std::string(unsupportedContentType) : layer.contentType),
      layerType_(layer.layerType),
      partitioning_(layer.partitioning),
      volume_(layer.volume),
      contentEncoding_(layer.contentEncoding),
      schema_(layer.schema),
      coverage_(layer.coverage),
      digest_(layer.digest),
      crc_(layer.crc),
      tags_(layer.tags),
      billingTags_(layer.billingTags) {}

// clang-format off
WritableLayer::Builder& WritableLayer::Builder::withId(std::string v) { id_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withName(std::string v) { name_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withSummary(std::string v) { summary_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withDescription(std::string v) { description_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withContentType(std::string v) { contentType_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withLayerType(LayerType v) { layerType_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withPartitioning(PartitioningType v) { partitioning_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withVolume(Volume v) { volume_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withContentEncoding(ContentEncoding v) { contentEncoding_ = v; return *this; }
WritableLayer::Builder& WritableLayer::Builder::withSchema(LayerSchema v) { schema_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withCoverage(Coverage v) { coverage_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withDigest(DigestAlgorithm v) { digest_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withCrc(CrcAlgorithm v) { crc_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withTags(std::set<std::string> v) { tags_ = std::move(v); return *this; }
WritableLayer::Builder& WritableLayer::Builder::withBillingTags(std::set<std::string> v) { billingTags_ = std::move(v); return *this; }
// clang-format on

WritableLayer WritableLayer::Builder::build() const {
    const auto& id = required(id_, "id");
    const auto& name = required(name_, "name");
    const auto& summary = required(summary_, "summary");
    const auto& description = required(description_, "description");
    const auto& layerType = required(layerType_, "layerType");
    const auto& partitioning = required(partitioning_, "partitioning");
    const auto& volume = required(volume_, "volume");
    const std::string contentType =
        layerType.isObjectstore() ? std::string(unsupportedContentType) : required(contentType_, "contentType");
    return WritableLayer(id, name, summary, description, layerType, partitioning, volume, contentType, coverage_,
                         schema_, contentEncoding_, tags_, billingTags_, digest_, crc_);
}

WritableCatalogConfiguration::Builder::Builder(const CatalogConfiguration& configuration)
    : zri_(configuration.zri),
      baseVersion_(configuration.version + 1),
      id_(configuration.id),
      name_(configuration.name),
      summary_(configuration.summary),
      description_(configuration.description),
      tags_(configuration.tags),
      notificationsEnabled_(configuration.notificationsEnabled),
      automaticVersionDeletion_(configuration.automaticVersionDeletion),
      replication_(configuration.replication),
      areaScheme_(configuration.areaScheme),
      subsetRestrictions_(configuration.subsetRestrictions) {
    for (const auto& layer : configuration.layers) layers_.emplace_back(layer);
}

// clang-format off
using CatalogBuilder = WritableCatalogConfiguration::Builder;
CatalogBuilder& CatalogBuilder::withId(std::string v) { id_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withName(std::string v) { name_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withSummary(std::string v) { summary_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withDescription(std::string v) { description_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withZri(zri::ZRI v) { zri_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withTags(std::set<std::string> v) { tags_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withNotificationsEnabled(bool v) { notificationsEnabled_ = v; return *this; }
CatalogBuilder& CatalogBuilder::withLayers(std::vector<WritableLayer::Builder> v) { layers_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withReplication(Replication v) { replication_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withAutomaticVersionDeletion(AutomaticVersionDeletion v) { automaticVersionDeletion_ = v; return *this; }
CatalogBuilder& CatalogBuilder::withAreaScheme(zri::ZRI v) { areaScheme_ = std::move(v); return *this; }
CatalogBuilder& CatalogBuilder::withSubsetRestrictions(bool v) { subsetRestrictions_ = v; return *this; }
// clang-format on

WritableCatalogConfiguration WritableCatalogConfiguration::Builder::build() const {
    WritableCatalogConfiguration built{required(id_, "id"), required(name_, "name"), required(summary_, "summary"),
                                       required(description_, "description")};
    for (const auto& layer : layers_) built.layers.push_back(layer.build());
    built.notificationsEnabled = notificationsEnabled_;
    built.tags = tags_;
    built.zri = zri_;
    built.version = baseVersion_;
    built.replication = replication_;
    built.automaticVersionDeletion = automaticVersionDeletion_;
    built.areaScheme = areaScheme_;
    built.subsetRestrictions = subsetRestrictions_;
    return built;
}

}  // namespace ostrel::platform::data::client::model
