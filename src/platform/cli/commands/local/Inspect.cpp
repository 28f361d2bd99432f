#include "platform/cli/commands/local/Inspect.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "platform/cli/commands/catalog/Inspect.h"
#include "platform/cli/commands/catalog/LocalInspector.h"
#include "platform/cli/commands/local/UntilInterrupted.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"

namespace ostrel::platform::cli::commands::local {

void Inspect::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

std::string Inspect::executeVerbose(ExecutionContext& context) {
    LocalInspectorDownloader::installLocalInspector(context);
    context.startLocalDataServiceOn(PORT, true);
    auto service = catalog::LocalInspector::runningService(context);
    catalog::LocalInspector inspector(service, context.getPartition(), std::nullopt, std::nullopt, context.console(),
                                      catalog::Inspect::browserOpener(context, opener_),
                                      catalog::LocalInspector::launchParameters(context));
    untilInterrupted(*service, [&inspector] { inspector.inspect(); });
    return "";
}

}  // namespace ostrel::platform::cli::commands::local
