#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/Command.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/UpdatableLayer.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer update <catalog ZRI> <layer ID>": changes the given properties of one layer; the others keep the
// values read from the platform.
class Update final : public TextCommand {
public:
    // The editor of each layer type; UNDEFINED leaves the editor as it is.
    enum class LayerUpdater { INDEX, STREAM, VERSIONED, INTERACTIVEMAP, OBJECTSTORE, VOLATILE, UNDEFINED };
    BOOST_DESCRIBE_NESTED_ENUM(LayerUpdater, INDEX, STREAM, VERSIONED, INTERACTIVEMAP, OBJECTSTORE, VOLATILE, UNDEFINED)
    friend constexpr auto enumWireTexts(LayerUpdater) {
        return base::text::wireTextsInOrder<LayerUpdater>(
            {"Index", "Stream", "Versioned", "InteractiveMap", "ObjectStore", "Volatile", "UNDEFINED"});
    }

    explicit Update(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Updates a layer of the catalog"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    // Fails with a ParameterException when a given option does not apply to the type or the TTL does not fit it.
    void validateOptionalLayerProperties(data::client::model::LayerTypeName type) const;

    // The layer type name an updater serves ("Index", ..., "UNDEFINED").
    static std::string layerType(LayerUpdater updater);
    // The updater whose layer type name equals `typeName` exactly; UNDEFINED when none does.
    static LayerUpdater getLayer(const std::string& typeName);
    // Applies one edit per given option, in the updater's order.
    data::client::model::UpdatableLayer updateLayer(LayerUpdater updater,
                                                    const data::client::model::UpdatableLayer& layer) const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::optional<std::string> name_;
    std::optional<std::string> summary_;
    std::optional<std::string> description_;
    std::set<std::string> tags_;
    // Given when it holds a value.
    std::vector<std::string> searchableProperties_;
    std::optional<std::string> layerSchema_;
    std::set<std::string> adminAreas_;
    std::set<std::string> billingTags_;
    std::optional<std::string> ttl_;
    std::optional<data::client::model::DigestAlgorithm> digest_;
    std::optional<std::int64_t> dataIn_;
    std::optional<std::int64_t> dataOut_;
    std::optional<std::string> contentType_;
    std::optional<std::string> contentEncoding_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
