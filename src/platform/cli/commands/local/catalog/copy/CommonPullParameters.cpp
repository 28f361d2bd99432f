#include "platform/cli/commands/local/catalog/copy/CommonPullParameters.h"

#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

void CommonPullParameters::declarePullOptions(CommandOptions& options) {
    options.option("--stream-limit", streamPartitionCount_)
        .description("The maximum number of partitions to be downloaded for stream layers");
    options.option("--stream-timeout", streamTimeWindow_).description("Timeout in seconds for the copy of stream partitions");
    options.option("--version", toVersion_)
        .description(
            "Pulls all new catalog versions up to this version. By default all new versions are pulled unless "
            "--configuration-only is used");
}

void CommonPullParameters::declareCopySchemasOption(CommandOptions& options) {
    options.flag("--copy-schemas", copySchema_)
        .description(
            "Downloads the schema bundles used by the catalog in the local artifact folder. Useful for offline "
            "inspection");
}

base::runtime::Runtime& CommonPullParameters::runtimeOf(ExecutionContext& context) {
    return context.supplyActorSystem()->runtime();
}

bool CommonPullParameters::isQuiet(const ExecutionContext& context) const {
    return outputFormatIn(context) == OutputFormat::QUIET;
}

void CommonPullParameters::runCopy(const std::function<void()>& execute) {
    try {
        execute();
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    } catch (...) {
        throw std::runtime_error("");
    }
}

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
