#include "platform/cli/commands/artifact/List.h"

#include <map>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/artifact/ArtifactSerializer.h"
#include "platform/cli/commands/artifact/OffsetPaging.h"
#include "platform/cli/commands/artifact/ResourceFilter.h"

namespace ostrel::platform::cli::commands::artifact {

using cli::artifact::api::ArtifactsApi;
namespace model = cli::artifact::model;

void List::declareOptions(CommandOptions& options) {
    ResourceFilter::declareOptions(options, filter_, limit_, "artifacts");
}

std::string List::getExtendedHelp() const {
    return ResourceFilter::listingHelp("artifacts", "ZRI or artifactId", "qev artifact list my-artifact");
}

const Columns<model::Artifact>& List::columns() const {
    static const Columns<model::Artifact> columns =
        zriLines<model::Artifact>("artifacts", [](const model::Artifact& artifact) { return artifact.zri.value_or(""); },
                                  [](const model::Artifact& artifact) -> boost::json::value {
                                      return ArtifactSerializer::serializeArtifact(artifact, std::nullopt);
                                  })
            .footer(hintFooter("qev artifact show <artifact ZRI>", "to display more information about an artifact"));
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::Artifact>& rows) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    const ResourceFilter filter(filter_, "artifact");
    const OffsetPaging<model::Artifact, model::ListArtifactsResponse> paging("Error while getting artifacts list");
    rows.addAll(paging.collect(
        [&client](std::int64_t offset) {
            const std::map<std::string, std::string> query = {{"limit", std::to_string(PAGE_SIZE)},
                                                              {"offset", std::to_string(offset)}};
            return ArtifactsApi::listArtifacts.withQuery(client, query);
        },
        [&filter](const model::Artifact& artifact) { return filter.keeps(artifact.zri, {&artifact.artifactId}); },
        limit_));
}

}  // namespace ostrel::platform::cli::commands::artifact
