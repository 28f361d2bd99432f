#include "platform/cli/commands/artifact/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/artifact/ArtifactSerializer.h"

namespace ostrel::platform::cli::commands::artifact {

using cli::artifact::api::ArtifactsApi;

void Show::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "artifact ZRI");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    const auto answer = ArtifactsApi::getArtifact(client, params_.at(0));
    if (!answer) return ArtifactSerializer::serializeArtifact(std::nullopt, std::nullopt);
    return ArtifactSerializer::serializeArtifact(answer->artifact, answer->files);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string& ls = base::LINE_SEPARATOR;
    std::string out = "Details of the " + ConsoleFormatHelper::optString(result, "zri") + " artifact:" + ls;
    const std::pair<const char*, const char*> rows[] = {
        {"group ID", "groupId"}, {"artifact ID", "artifactId"}, {"version ", "version"}};
    for (const auto& [label, key] : rows) {
        out += format.bold(ConsoleFormatHelper::padRight(label, LABEL_WIDTH)) + ConsoleFormatHelper::optString(result, key) +
               ls;
    }
    out += ls;
    if (const auto* files = result.if_contains("files"); files && files->is_array()) {
        out += "Artifact files: " + ls;
        for (const auto& file : files->as_array()) out += ConsoleFormatHelper::optString(file.as_object(), "name") + ls;
    }
    return out + ls + "Use " + format.bold("qev artifact get <artifact ZRI>") + " to download the artifact file";
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "artifactId");
}

}  // namespace ostrel::platform::cli::commands::artifact
