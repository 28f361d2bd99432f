/*
 * Fetches the subscription ids of a notification stream layer and writes each as one row. listRows
 * supplies the rows, while columns describes how a row looks as a table cell, a text line and
 * JSON.
 */
#include "platform/cli/commands/catalog/layer/notification/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/notification/api/NotificationApiV2Api.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

void List::declareOptions(CommandOptions& options) {
    declareNotificationLayer(options, catLayer_);
}

const Columns<std::string>& List::columns() const {
    // Built on the first call and then shared by reference; the lambdas capture nothing, so the
    // definition depends on no particular command object.
    static const Columns<std::string> columns =
        Columns<std::string>(SUBSCRIPTION_IDS_KEY)
            .column("ID", "id", [](const std::string& id) { return id; })
            .lines([](const std::string& id, const ConsoleFormatHelper&) { return id; })
            .footer([](const ListingFrame&) -> std::vector<std::string> { return {""}; })
            .rowJson([](const std::string& id) { return boost::json::value(id); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<std::string>& rows) {
    const zri::ZRI notificationCatalog = zri::ZRI::fromString(catLayer_.at(CATALOG_ZRI_INDEX));
    using cli::notification::api::NotificationApiV2Api;
    const auto api =
        apiclient::restClient<apiclient::NotificationClientFactory, NotificationApiV2Api>(context, notificationCatalog);
    // A missing list from the API is treated like an empty one, so no rows are added and the
    // command does not fail here.
    rows.addAll(NotificationApiV2Api::getSubscriptions(api, catLayer_.at(LAYER_ID_INDEX))
                    .value_or(std::vector<std::string>{}));
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
