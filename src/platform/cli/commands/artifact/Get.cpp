#include "platform/cli/commands/artifact/Get.h"

#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/artifact/ArtifactFiles.h"

namespace ostrel::platform::cli::commands::artifact {

namespace fs = std::filesystem;
using cli::artifact::api::ArtifactsDownloadApi;

void Get::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"artifact ZRI", "artifact file name"});
    options.option("--output", outputPath_).description("The output directory for the downloaded artifact");
}

fs::path Get::targetIn(const fs::path& folder, const std::string& fileName) {
    const fs::path name = base::fs::pathFromUtf8(fileName).lexically_normal();
    if (fileName.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory() || name.empty() ||
        *name.begin() == ".." || name == ".") {
        throw std::invalid_argument("The artifact file name " + fileName +
                                    " does not name a file inside the output directory");
    }
    return folder / name;
}

boost::json::object Get::executeJson(ExecutionContext& context) {
    const fs::path folder = outputFolder(outputPath_);
    const fs::path target = targetIn(folder, params_.at(1));
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsDownloadApi>(context);
    return downloaded(target, [&](const fs::path& file) {
        ArtifactsDownloadApi::getArtifactFile.download(client, file, params_.at(0), params_.at(1));
    });
}

}  // namespace ostrel::platform::cli::commands::artifact
