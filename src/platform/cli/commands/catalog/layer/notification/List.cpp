#include "platform/cli/commands/catalog/layer/notification/List.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/notification/api/NotificationApiV2Api.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

namespace {

std::vector<std::string> idsOf(const boost::json::object& result) {
    std::vector<std::string> ids;
    if (const auto* array = result.if_contains(List::SUBSCRIPTION_IDS_KEY); array && array->is_array()) {
        for (const auto& id : array->as_array()) {
            if (id.is_string()) ids.emplace_back(id.as_string());
        }
    }
    return ids;
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(catLayer_).arity(2).required().description(
        "<notification catalog ZRI> <notification stream layer ID>");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const zri::ZRI notificationCatalog = zri::ZRI::fromString(catLayer_.at(CATALOG_ZRI_INDEX));
    using cli::notification::api::NotificationApiV2Api;
    const auto api =
        apiclient::restClient<apiclient::NotificationClientFactory, NotificationApiV2Api>(context, notificationCatalog);
    boost::json::array ids;
    for (const auto& id : NotificationApiV2Api::getSubscriptions(api, catLayer_.at(LAYER_ID_INDEX))
                              .value_or(std::vector<std::string>{})) {
        ids.emplace_back(id);
    }
    boost::json::object result;
    result[SUBSCRIPTION_IDS_KEY] = std::move(ids);
    return result;
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper&) {
    std::string text;
    for (const auto& id : idsOf(result)) text += id + base::LINE_SEPARATOR;
    return text;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return base::text::join(idsOf(result), base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
