#include "platform/cli/commands/catalog/Inspect.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "platform/cli/commands/catalog/LocalInspector.h"
#include "platform/cli/commands/catalog/PortalInspector.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/util/BrowserUtils.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog {

void Inspect::declareOptions(CommandOptions& options) {
    options.mainParameter(catalogZri_).arity(1).required().placeholder("Catalog ZRI");
}

BrowserOpener Inspect::browserOpener(ExecutionContext& context, const BrowserOpener& opener) {
    if (opener) return opener;
    const ConsolePrinter* console = &context.console();
    return [console](const std::string& address) { BrowserUtils::openBrowser(*console, address); };
}

std::string Inspect::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catalogZri_);
    zri::ZriUtil::validateLocal(catalog, local_);
    const auto format = context.console().format();
    if (local_) {
        context.startLocalDataServiceOn(LOCAL_INSPECTOR_PORT, true);
        LocalInspectorDownloader::installLocalInspector(context);
    }
    auto& client = DataClientSettingsHelper::getDataClient(context);
    auto admin = client.adminApi(DataClientSettingsHelper::getSettings(context, client));
    std::unique_ptr<Inspector> inspector;
    std::string result;
    try {
        if (!admin->checkIfCatalogExists(catalog).get()) {
            throw ResourceNotFoundException("Catalog " + format.formatZri(catalog) + " does not exist");
        }
        if (!local_) admin->getConfiguration(catalog).get();  // fails here when the user may not read the catalog
    } catch (const ResourceNotFoundException&) {
        throw;
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Catalog inspection failed"));
    }
    if (local_) {
        inspector = std::make_unique<LocalInspector>(
            LocalInspector::runningService(context), context.getPartition(), catalog, std::nullopt, context.console(),
            browserOpener(context, opener_), LocalInspector::launchParameters(context));
    } else {
        inspector = std::make_unique<PortalInspector>(context.getPartition(), catalog, std::nullopt,
                                                      browserOpener(context, opener_));
        result = format.formatNoteMessage("Your platform user must have read access to " + catalog.toString());
    }
    inspector->inspect();
    return result;
}

}  // namespace ostrel::platform::cli::commands::catalog
