#include "platform/cli/commands/artifact/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"

namespace ostrel::platform::cli::commands::artifact {

using cli::artifact::api::ArtifactsApi;

void Delete::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "artifact ZRI");
    options.option("--file", fileName_).description("Artifact (file) name to be deleted");
    options.flag("--force", force_)
        .description(
            "If set - forces the artifact to be deleted even if it is linked to a project and forces deletion of all "
            "existing versions if no version is specified in ZRI");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    const std::string& zri = params_.at(0);
    const ConsoleFormatHelper format = context.console().format();
    if (fileName_) {
        ArtifactsApi::deleteArtifactFile(client, zri, *fileName_);
        return "Artifact file " + format.formatZri(zri) + "/" + *fileName_ + " has been removed";
    }
    ArtifactsApi::deleteArtifact(client, zri, force_);
    return "Artifact " + format.formatZri(zri) + " has been removed";
}

}  // namespace ostrel::platform::cli::commands::artifact
