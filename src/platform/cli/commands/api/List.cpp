#include "platform/cli/commands/api/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/ApiLookupClientFactory.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/commands/api/ApiTable.h"
#include "platform/cli/lookup/api/PlatformApi.h"

namespace ostrel::platform::cli::commands::api {

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

const Columns<lookup::model::API>& List::columns() const {
    return apiColumns();
}

void List::listRows(ExecutionContext& context, RowWriter<lookup::model::API>& rows) {
    using lookup::api::PlatformApi;
    const auto client = apiclient::restClient<apiclient::ApiLookupClientFactory, PlatformApi>(context);
    rows.addAll(lookup::api::entriesOf(PlatformApi::platformAPIList(client)));
}

}  // namespace ostrel::platform::cli::commands::api
