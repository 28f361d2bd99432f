/*
 * Subscribes a notification stream layer to changes in layers of a source catalog. The parsed
 * options stay in the command's fields until executeRecord passes the stream layer's catalog and
 * id to buildSubscribeRequest, which adds the source layers, the area and the level of detail. Two
 * catalogs are involved: the one in the main parameter goes into the request, while the source
 * catalog selects the API client. The identifier that comes back is the record that the output
 * methods present.
 */
#include "platform/cli/commands/catalog/layer/notification/Create.h"

#include <optional>

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/converters/SubscriptionAreaConverter.h"
#include "platform/cli/converters/ZriConverter.h"
#include "platform/cli/notification/api/NotificationApiV2Api.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/cli/validators/SubscriptionAreaValidator.h"
#include "platform/cli/validators/SubscriptionResultTypeValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::catalog::layer::notification {

namespace model = ostrel::platform::cli::notification::model;

void Create::declareOptions(CommandOptions& options) {
    declareNotificationLayer(options, catLayer_);
    // Held as an optional because there is no default catalog; being required, it is set by the
    // time executeRecord calls value(), which would throw on an empty optional.
    options.option("--source-catalog", sourceCatalog_, std::make_shared<ZriConverter>())
        .required()
        .validateWith<ZriValidator>()
        .description("Source catalog ZRI");
    options.option("--source-layers", sourceLayers_)
        .required()
        .variableArity()
        .validateWith<ParameterValueNotSupportedValidator>()
        .description("List of the source layers IDs in format <layerID1 layerID2 ...>");
    // Neither this option nor --subscription-type is required: their fields start as "all" and
    // "full", which are the defaults named in the descriptions.
    options.option("--subscription-area", subscriptionArea_)
        .validateWith<SubscriptionAreaValidator>()
        .description(
            "Part of the layer in format <all|wkt[:\"WKT Geometry Object\"]> which changes generate notifications. "
            "Default is all");
    options.option("--subscription-type", subscriptionResultType_)
        .validateWith<SubscriptionResultTypeValidator>()
        .description("Level of detail included in notification messages in format <short|list|full>. Default is full");
}

model::SubscribeRequest Create::buildSubscribeRequest(const std::string& notificationCatalogZri,
                                                      const std::string& streamLayerId) const {
    // The lookup goes by enumerator name, so the lower-case option value is upper-cased first:
    // "full" is looked up as "FULL". A value without a matching enumerator ends in
    // invalid_argument before any part of the request is built.
    const auto resultType = base::text::findEnumByName<model::Attribute::SubscriptionResultTypeEnum>(
        base::text::toUpper(subscriptionResultType_));
    if (!resultType) throw std::invalid_argument("Unexpected value '" + subscriptionResultType_ + "'");
    model::Attribute attribute;
    attribute.layerIds = sourceLayers_;
    attribute.subscriptionArea = SubscriptionAreaConverter().convert(subscriptionArea_);
    attribute.subscriptionResultType = *resultType;
    model::SubscribeRequest request;
    // All source layers share a single attribute, and so one area and one level of detail: two
    // source layers still give a list of one element.
    request.attributes = std::vector<model::Attribute>{std::move(attribute)};
    request.notificationCatalogZRI = notificationCatalogZri;
    request.notificationStreamLayerId = streamLayerId;
    return request;
}

CreatedSubscription Create::executeRecord(ExecutionContext& context) {
    const zri::ZRI notificationCatalog = zri::ZRI::fromString(catLayer_.at(CATALOG_ZRI_INDEX));
    // The request carries the text of the parsed ZRI, not the raw argument.
    const auto request = buildSubscribeRequest(notificationCatalog.toString(), catLayer_.at(LAYER_ID_INDEX));
    // The notification API serves the source catalog's region.
    using cli::notification::api::NotificationApiV2Api;
    const auto api = apiclient::restClient<apiclient::NotificationClientFactory, NotificationApiV2Api>(
        context, sourceCatalog_.value());
    // No Authorization value of its own: the client's bearer token stays the one sent.
    const std::optional<std::string> id = NotificationApiV2Api::subscribe(api, request, "", "");
    // When the API returns no identifier, the record holds an empty string.
    return {id.value_or("")};
}

std::string Create::formatRecord(const CreatedSubscription& created, const ConsoleFormatHelper&) {
    return "Subscription " + created.subscriptionId + " has been created";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::notification
