#include "platform/cli/commands/artifact/Put.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::commands::artifact {

namespace fs = std::filesystem;
using cli::artifact::api::ArtifactsApi;

void Put::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"group ID", "artifact ID", "version", "file name"});
}

boost::json::object Put::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    const std::optional<std::string> userId = context.getCredentials().userId;
    const auto [zri, name] = registerAndPut(params_.at(3), client, userId);
    return {{"zri", zri}, {"artifact", name}};
}

std::pair<std::string, std::string> Put::registerAndPut(const std::string& fileName,
                                                        const apiclient::RestClient& client,
                                                        const std::optional<std::string>& userId) const {
    try {
        const fs::path file(base::fs::pathFromUtf8(fileName));
        const std::string name = base::fs::utf8FromPath(file.filename());
        // Checked before anything changes on the service.
        if (!fs::is_regular_file(file) || !std::ifstream(file, std::ios::binary)) {
            throw std::runtime_error("The file " + fileName + " does not exist or cannot be read");
        }
        cli::artifact::model::RegisterArtifactRequest request;
        request.userId = userId;
        const auto registration = ArtifactsApi::registerArtifact(client, params_.at(0), params_.at(1), request);
        if (!registration || !registration->zriPrefix) {
            throw std::runtime_error("The registration answer holds no resource-name prefix");
        }
        const std::string zri = *registration->zriPrefix + ":" + params_.at(2);
        ArtifactsApi::putArtifactFile(client, zri, name, file);
        return {zri, name};
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Cannot publish an artifact"));
    }
}

std::string Put::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return format.formatZri(ConsoleFormatHelper::optString(result, "zri") + "/" +
                            ConsoleFormatHelper::optString(result, "artifact")) +
           " has been successfully uploaded";
}

std::string Put::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "zri") + "/" + ConsoleFormatHelper::optString(result, "artifact");
}

}  // namespace ostrel::platform::cli::commands::artifact
