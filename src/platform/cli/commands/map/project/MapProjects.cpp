#include "platform/cli/commands/map/project/MapProjects.h"

#include <map>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/mapmaking/api/MapProjectsApi.h"

namespace ostrel::platform::cli::commands::map::project::MapProjects {

using mapmaking::api::MapProjectsApi;

apiclient::RestClient client(ExecutionContext& context) {
    return apiclient::restClient<apiclient::MapProjectsClientFactory, MapProjectsApi>(context);
}

boost::json::array list(const apiclient::RestClient& client, std::optional<bool> verbose) {
    const auto answer = verbose ? MapProjectsApi::listProjects(client, *verbose)
                                : MapProjectsApi::listProjects.withQuery(client, std::map<std::string, std::string>{});
    if (!answer) return {};
    return itemsOf(JsonCommandBase::toJSON(*answer));
}

std::optional<boost::json::object> find(const boost::json::array& statuses, const std::string& projectZri) {
    for (const auto& item : statuses) {
        const auto& status = asObject(item);
        if (textOf(status, "projectZri") == projectZri) return status;
    }
    return std::nullopt;
}

}  // namespace ostrel::platform::cli::commands::map::project::MapProjects
