#include "platform/cli/commands/artifact/List.h"

#include <map>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/artifact/ArtifactSerializer.h"
#include "platform/cli/commands/artifact/OffsetPaging.h"
#include "platform/cli/commands/artifact/ResourceFilter.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::artifact {

using cli::artifact::api::ArtifactsApi;
namespace model = cli::artifact::model;

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
    options.option("--limit", limit_)
        .description(
            "Specifies the maximum number of artifacts returned. If not provided, all available artifacts are "
            "returned")
        .validateWith<NonNegativeNumberValidator>();
}

std::string List::getExtendedHelp() const {
    return std::string("Lists available artifacts ") + base::LINE_SEPARATOR +
           "[filter] is an optional case-sensitive argument that allows to display only artifacts with a matching "
           "ZRI or artifactId field " +
           base::LINE_SEPARATOR + "Example: qev artifact list my-artifact" + base::LINE_SEPARATOR +
           ConsoleFormatHelper(true).formatNoteMessage(
               "If the [filter] contains an ZRI without a realm, CLI will add it automatically");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    const ResourceFilter filter(filter_, "artifact");
    const OffsetPaging<model::Artifact, model::ListArtifactsResponse> paging("Error while getting artifacts list");
    const auto artifacts = paging.collect(
        [&client](std::int64_t offset) {
            const std::map<std::string, std::string> query = {{"limit", std::to_string(PAGE_SIZE)},
                                                              {"offset", std::to_string(offset)}};
            return ArtifactsApi::listArtifacts.withQuery(client, query);
        },
        [&filter](const model::Artifact& artifact) { return filter.keeps(artifact.zri, {&artifact.artifactId}); },
        limit_);
    boost::json::array list;
    for (const auto& artifact : artifacts) list.push_back(ArtifactSerializer::serializeArtifact(artifact, std::nullopt));
    return {{"artifacts", std::move(list)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& artifacts = result.at("artifacts").as_array();
    std::string out;
    for (const auto& artifact : artifacts) {
        out += format.formatZri(ConsoleFormatHelper::optString(artifact.as_object(), "zri")) + base::LINE_SEPARATOR;
    }
    if (!artifacts.empty()) {
        out += std::string(base::LINE_SEPARATOR) + "Use " + format.bold("qev artifact show <artifact ZRI>") +
               " to display more information about an artifact";
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    bool first = true;
    for (const auto& artifact : result.at("artifacts").as_array()) {
        if (!first) out += base::LINE_SEPARATOR;
        first = false;
        out += ConsoleFormatHelper::optString(artifact.as_object(), "zri");
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::artifact
