#include "platform/cli/commands/local/catalog/copy/Update.h"

#include <memory>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/data/local/dataservice/tools/copy/CopyPull.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

namespace tools = data::local::dataservice::tools::copy;

void Update::declareOptions(CommandOptions& options) {
    options.mainParameter(idOrZri_).arity(1).required().placeholder("local catalog ID or local catalog ZRI");
    options.flag("--configuration-only", configurationOnly_)
        .description("Updates the catalog configuration only. Does not pull any new data");
    declareCopySchemasOption(options);
    declarePullOptions(options);
}

std::string Update::executeVerbose(ExecutionContext& context) {
    std::unique_ptr<tools::CopyPull> command;
    if (idOrZri_.rfind("zri:", 0) == 0) {
        const zri::ZRI local = zri::ZRI::fromString(idOrZri_);
        command = std::make_unique<tools::CopyPull>(local, runtimeOf(context));
    } else {
        command = std::make_unique<tools::CopyPull>(idOrZri_, runtimeOf(context));
    }
    configurePull(*command);
    if (const auto folder = context.getLocalDataServiceFolder()) command->withLocalDirectory(*folder);
    // The local file and its copy state are checked before the run signs in.
    runCopy([&command] { command->existingState(); });
    auto& client = DataClientSettingsHelper::getDataClient(context);
    command->withClientSettings(DataClientSettingsHelper::getSettings(context, client));
    command->setConfigurationOnly(configurationOnly_);
    command->withCopySchemaBundles(copySchema_);
    if (isQuiet(context)) command->quiet();
    runCopy([&command] { command->execute(); });
    return "";
}

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
