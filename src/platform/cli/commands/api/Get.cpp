#include "platform/cli/commands/api/Get.h"

#include "platform/cli/CommandOptions.h"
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

const Columns<lookup::model::API>& Get::columns() const {
    using lookup::model::API;
    static const Columns<API> columns =
        Columns<API>(apiColumns())
            .quiet([](const API& api) { return api.api + " " + api.version + " " + api.baseURL; })
            .blankLineAfterQuiet();
    return columns;
}

void Get::listRows(ExecutionContext& context, RowWriter<lookup::model::API>& rows) {
    const zri::ZRI resource = zri::ZRI::fromString(resource_);
    using lookup::api::ResourcesApi;
    const auto client = apiclient::restClient<apiclient::ApiLookupClientFactory, ResourcesApi>(context, true);
    rows.addAll(lookup::api::entriesOf(ResourcesApi::resourceAPIList(client, resource.toString(), {})));
}

}  // namespace ostrel::platform::cli::commands::api
