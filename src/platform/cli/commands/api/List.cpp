#include "platform/cli/commands/api/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/ApiLookupClientFactory.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/commands/api/ApiTable.h"
#include "platform/cli/lookup/api/PlatformApi.h"

namespace ostrel::platform::cli::commands::api {

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    format_ = context.console().format();
    using lookup::api::PlatformApi;
    const auto client = apiclient::restClient<apiclient::ApiLookupClientFactory, PlatformApi>(context);
    return apisObject(lookup::api::entriesOf(PlatformApi::platformAPIList(client)));
}

std::string List::formatJson(const boost::json::object& result) {
    return apisTable(result, format_.value_or(ConsoleFormatHelper(false)));
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    bool first = true;
    if (const auto* apis = result.if_contains("apis"); apis && apis->is_array()) {
        for (const auto& entry : apis->as_array()) {
            if (!first) out += base::LINE_SEPARATOR;
            first = false;
            if (entry.is_object()) out += ConsoleFormatHelper::optString(entry.as_object(), "baseURL");
        }
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::api
