/*
 * Deletes subscriptions of a notification stream layer, either all of them or a given list. The
 * command's id list decides which: buildDeleteRequest translates it into the API request, and
 * executeRecord sends that through a client chosen for the notification catalog. The record
 * returned for output is the list that was asked for, not an answer from the API.
 */
#include "platform/cli/commands/catalog/layer/notification/Delete.h"

#include <algorithm>
#include <set>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/notification/api/NotificationApiV2Api.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

namespace model = ostrel::platform::cli::notification::model;

void Delete::declareOptions(CommandOptions& options) {
    declareNotificationLayer(options, catLayer_);
    // Without this option the field keeps its initial single value "all", so leaving it out
    // requests deletion of every subscription of the layer.
    options.option("--subscription-ids", subscriptionIds_)
        .variableArity()
        .validateWith<ParameterValueNotSupportedValidator>()
        .description(
            "List of the subscription IDs in format <subscriptionID1 subscriptionID2 ...>. If not specified all "
            "subscriptions for the given notification stream layer will be deleted");
}

model::DeleteRequest Delete::buildDeleteRequest(const std::vector<std::string>& subscriptionIds) {
    model::DeleteRequest request;
    // Only a list consisting of exactly "all" sets deleteAll, and the request then carries no ids.
    if (subscriptionIds == std::vector<std::string>{DEFAULT_DELETION_TYPE}) {
        request.deleteAll = true;
        return request;
    }
    request.deleteAll = false;
    // The set drops repeated ids and sorts them: b, a, b is sent as a, b. The record for the
    // output keeps the list as it was given.
    request.subscriptionIds = std::set<std::string>(subscriptionIds.begin(), subscriptionIds.end());
    return request;
}

DeletedSubscriptions Delete::executeRecord(ExecutionContext& context) {
    const zri::ZRI notificationCatalog = zri::ZRI::fromString(catLayer_.at(CATALOG_ZRI_INDEX));
    const std::string& streamLayerId = catLayer_.at(LAYER_ID_INDEX);
    using cli::notification::api::NotificationApiV2Api;
    const auto api =
        apiclient::restClient<apiclient::NotificationClientFactory, NotificationApiV2Api>(context, notificationCatalog);
    NotificationApiV2Api::deleteSubscriptions(api, streamLayerId, buildDeleteRequest(subscriptionIds_));
    return {subscriptionIds_};
}

std::string Delete::formatRecord(const DeletedSubscriptions& deleted, const ConsoleFormatHelper&) {
    const auto& ids = deleted.subscriptionIds;
    if (std::find(ids.begin(), ids.end(), DEFAULT_DELETION_TYPE) != ids.end()) {
        return "All subscriptions have been deleted";
    }
    // One id gives "Subscription s1 has been deleted", two give "Subscriptions s1 s2 have been
    // deleted".
    if (ids.size() < 2) return "Subscription " + base::text::join(ids, "") + " has been deleted";
    return "Subscriptions " + base::text::join(ids, " ") + " have been deleted";
}

std::string Delete::formatRecordAsQuiet(const DeletedSubscriptions& deleted) {
    return base::text::join(deleted.subscriptionIds, " ");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
