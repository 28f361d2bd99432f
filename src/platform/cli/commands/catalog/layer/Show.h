#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/data/client/model/Layer.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {
class QueryApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer show <catalog ZRI> <layer ID>": one layer's configuration as a labelled block, a terse line or the
// layer JSON object.
class Show final : public JsonRecordCommand<data::client::model::Layer> {
public:
    using Layer = data::client::model::Layer;

    explicit Show(bool local = false) : JsonRecordCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Displays the layer properties and the list of partitions"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    Layer executeRecord(ExecutionContext& context) override;
    // The layer as CatalogSerializer writes it.
    boost::json::object toJson(const Layer& layer) const override;
    // "Details of the <id> layer:", a labelled line per property the layer has, then the hint of the command that
    // reads its data.
    std::string formatRecord(const Layer& layer, const ConsoleFormatHelper& format) override;
    // "<layer type> <partitioning scheme>" and a line end.
    std::string formatRecordAsQuiet(const Layer& layer) override;

    // The first layer whose id equals `layerId` exactly; "A layer <id> doesn't exist" otherwise.
    static Layer getLayer(data::client::facade::QueryApi& query, const std::string& layerId);
    // "500KB", "1000KB(1.0MB)".
    static std::string getDataInOutValueWithUnit(long long kbps);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // getLayer, a failing read of the configuration reported with `failure` (or the credentials message).
    static Layer getLayer(data::client::facade::QueryApi& query, const std::string& layerId, const std::string& failure,
                          const zri::ZRI& catalog);

    std::vector<std::string> catLayer_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
