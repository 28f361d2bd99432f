#include "platform/cli/commands/catalog/layer/Inspect.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "platform/cli/commands/catalog/Inspect.h"
#include "platform/cli/commands/catalog/LocalInspector.h"
#include "platform/cli/commands/catalog/PortalInspector.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/data/client/model/LayerType.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer {

void Inspect::declareOptions(CommandOptions& options) {
    options.mainParameter(catalogAndLayer_).arity(2).required().description("<Catalog ZRI> <Layer ID>");
}

std::string Inspect::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catalogAndLayer_.at(0));
    const std::string& layerId = catalogAndLayer_.at(1);
    zri::ZriUtil::validateLocal(catalog, local_);
    const auto format = context.console().format();
    if (local_) {
        context.startLocalDataServiceOn(commands::catalog::Inspect::LOCAL_INSPECTOR_PORT, true);
        LocalInspectorDownloader::installLocalInspector(context);
    }
    auto admin = DataClientSettingsHelper::adminApi(context);
    std::optional<data::client::model::CatalogConfiguration> configuration;
    try {
        if (!admin->checkIfCatalogExists(catalog).get()) {
            throw ResourceNotFoundException("Catalog " + format.formatZri(catalog) + " does not exist");
        }
        configuration.emplace(admin->getConfiguration(catalog).get());
    } catch (const ResourceNotFoundException&) {
        throw;
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Catalog layer inspection failed"));
    }
    const auto& layers = configuration->layers;
    const auto found =
        std::find_if(layers.begin(), layers.end(), [&layerId](const auto& layer) { return layer.id == layerId; });
    if (found == layers.end()) throw std::runtime_error(catalog.toString() + " does not contain layer " + layerId);
    if (found->layerType.layerType() == data::client::model::LayerTypeName::InteractiveMap) {
        throw std::runtime_error("Currently, interactive map layer is not supported in catalog layer inspector");
    }
    std::unique_ptr<Inspector> inspector;
    std::string result;
    const auto opener = commands::catalog::Inspect::browserOpener(context, opener_);
    if (local_) {
        inspector = std::make_unique<LocalInspector>(LocalInspector::runningService(context), context.getPartition(),
                                                     catalog, layerId, context.console(), opener,
                                                     LocalInspector::launchParameters(context));
    } else {
        inspector = std::make_unique<PortalInspector>(context.getPartition(), catalog, layerId, opener);
        result = format.formatNoteMessage("Your platform user must have read access to " + catalog.toString());
    }
    inspector->inspect();
    return result;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
