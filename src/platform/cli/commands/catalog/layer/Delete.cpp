#include "platform/cli/commands/catalog/layer/Delete.h"

#include <exception>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer {

void Delete::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(catLayer_).arity(2).required().validateWith<RequiredFieldValidator>().description(
        "<catalog ZRI> <layer ID>");
}

std::string Delete::getExtendedHelp() const {
    return std::string("Removes a layer from a catalog") + base::LINE_SEPARATOR +
           ConsoleFormatHelper(true).formatNoteMessage(
               "Deleting a layer will permanently and irrevocably delete both the data and the metadata associated "
               "with the layer");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string& layerId = catLayer_.at(1);
    // Under the local commands a cloud resource name is refused, as catalog delete does.
    zri::ZriUtil::validateLocal(catalog, local_);
    const auto format = context.console().format();
    auto admin = DataClientSettingsHelper::adminApi(context);
    DataCommandUtil::checkIfCatalogExists(*admin, catalog, format);
    const std::string failure = "Failed to remove layer " + layerId + " from catalog " + catalog.toString() + ".";
    try {
        admin->deleteLayer(catalog, layerId).get();
    } catch (const std::exception&) {
        DataCommandUtil::checkPermissions(failure, std::current_exception(), catalog);
    }
    return "Layer " + layerId + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
