#include "platform/cli/commands/api/Get.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/ApiLookupClientFactory.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/commands/api/ApiTable.h"
#include "platform/cli/lookup/api/ResourcesApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::api {

void Get::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(resource_).arity(1).required().placeholder("resource ZRI");
}

boost::json::object Get::executeJson(ExecutionContext& context) {
    format_ = context.console().format();
    const zri::ZRI resource = zri::ZRI::fromString(resource_);
    using lookup::api::ResourcesApi;
    const auto client = apiclient::restClient<apiclient::ApiLookupClientFactory, ResourcesApi>(context, true);
    return apisObject(lookup::api::entriesOf(ResourcesApi::resourceAPIList(client, resource.toString(), {})));
}

std::string Get::formatJson(const boost::json::object& result) {
    return apisTable(result, format_.value_or(ConsoleFormatHelper(false)));
}

std::string Get::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    if (const auto* apis = result.if_contains("apis"); apis && apis->is_array()) {
        for (const auto& entry : apis->as_array()) {
            if (!entry.is_object()) continue;
            const auto& api = entry.as_object();
            out += ConsoleFormatHelper::optString(api, "api") + " " + ConsoleFormatHelper::optString(api, "version") +
                   " " + ConsoleFormatHelper::optString(api, "baseURL") + base::LINE_SEPARATOR;
        }
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::api
