/*
 * Removes one catalog named by its ZRI. The name is parsed and checked against the local mode
 * before any client is obtained, then the catalog's existence is confirmed, and only then is the
 * delete sent. Failures of the delete itself go through the shared permission check, which picks
 * the message.
 */
#include "platform/cli/commands/catalog/Delete.h"

#include <exception>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog {

void Delete::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    // One required value is declared because executeVerbose reads element 0 with at(), which
    // throws on an empty list.
    options.mainParameter(catalogIds_).arity(1).required().placeholder("catalog ZRI");
}

std::string Delete::getExtendedHelp() const {
    return std::string("Deletes a catalog") + base::LINE_SEPARATOR +
           ConsoleFormatHelper(true).formatNoteMessage(
               "A catalog cannot be deleted, if it's marked as 'Ready for Marketplace'");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catalogIds_.at(0));
    // Under the local commands a cloud resource name is refused, so that nothing depends on the mode never
    // forwarding a delete to the platform.
    zri::ZriUtil::validateLocal(catalog, local_);
    const auto format = context.console().format();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    auto admin = client.adminApi(DataClientSettingsHelper::getSettings(context, client));
    const std::string failure = "Failed to delete " + format.formatZri(catalog) + " catalog";
    // Stays outside the try block, so its own not-found message is not replaced by the delete
    // failure text.
    DataCommandUtil::checkIfCatalogExists(*admin, catalog, format);
    try {
        admin->deleteCatalog(catalog).get();
    } catch (const std::exception&) {
        // Never returns, so the success line below is reached only when get() did not throw.
        DataCommandUtil::checkPermissions(failure, std::current_exception(), catalog);
    }
    return "Catalog " + format.formatZri(catalog) + " has been removed";
}

}  // namespace ostrel::platform::cli::commands::catalog
