#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {
class AdminApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer add <catalog ZRI> <layer ID> <layer name>": adds one new layer to an existing catalog by writing
// the catalog's whole configuration back with the new layer appended.
class Add final : public TextCommand {
public:
    static constexpr int CATALOG_ZRI = 0;
    static constexpr int LAYER_ID = 1;
    static constexpr int LAYER_NAME = 2;
    static constexpr const char* DEFAULT_TTL = "3600000";
    static constexpr const char* ERROR_MESSAGE = "Failed to update catalog";

    explicit Add(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Adds the specified layer to a catalog"; }
    std::string getExtendedHelp() const override { return "Adds the specified layer to a catalog"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    // The type record of the one chosen type flag.
    data::client::model::LayerType getLayerType() const;
    // Fails when a given option does not apply to the layer type.
    void validateOptionalLayerProperties(data::client::model::LayerTypeName type) const;
    data::client::model::Volume getVolumeType(data::client::model::LayerTypeName type) const;
    std::optional<data::client::model::ContentEncoding> getContentEncoding() const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    data::client::model::LayerType getVersionedLayer() const;
    data::client::model::LayerType getVolatileLayer() const;
    data::client::model::LayerType getStreamLayer() const;
    data::client::model::LayerType getIndexLayer() const;
    data::client::model::LayerType getObjectStoreLayer() const;
    data::client::model::LayerType getInteractiveMapLayer() const;
    // --ttl (or the default) checked for the layer type.
    std::int64_t checkedTtl(data::client::model::LayerTypeName type) const;

    void addLayerWithRetries(ExecutionContext& context, const zri::ZRI& catalog, data::client::facade::AdminApi& admin,
                             const data::client::model::WritableLayer::Builder& layer) const;

    std::vector<std::string> catLayer_;
    bool versionedLayer_ = false;
    bool streamLayer_ = false;
    bool volatileLayer_ = false;
    bool indexLayer_ = false;
    bool objectStoreLayer_ = false;
    bool interactiveMapLayer_ = false;
    std::optional<std::string> summary_;
    std::optional<std::string> description_;
    std::optional<data::client::model::PartitioningType> partitioning_;
    std::optional<std::string> contentType_;
    std::string contentEncoding_;
    std::set<std::string> tags_;
    std::optional<std::string> layerSchema_;
    std::set<std::string> adminAreas_;
    std::optional<std::string> maxMemoryPolicy_;
    std::optional<std::int64_t> storageCapacityMb_;
    std::optional<data::client::model::DataRedundancy> dataRedundancy_;
    std::optional<std::string> ttl_;
    std::optional<data::client::model::VersionedLayerExtension> withExtends_;
    std::optional<std::int64_t> dataIn_;
    std::optional<std::int64_t> dataOut_;
    std::optional<std::int32_t> parallelization_;
    std::set<std::string> billingTags_;
    // Given when it holds a value.
    std::vector<std::string> searchableProperties_;
    std::optional<data::client::model::DigestAlgorithm> digest_;
    std::vector<data::client::model::IndexDefinition> indexDefinitions_;
    std::optional<data::client::model::CrcAlgorithm> crcAlgorithm_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
