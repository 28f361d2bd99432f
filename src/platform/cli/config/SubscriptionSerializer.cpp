#include "platform/cli/config/SubscriptionSerializer.h"

#include "base/json/DateTimeText.h"
#include "base/json/JsonTree.h"
#include "platform/cli/config/CatalogSerializer.h"

namespace ostrel::platform::cli::config {

namespace model = data::client::model;

namespace {

void putSubscriptionText(boost::json::object& object, std::string_view key, const std::string& text) {
    if (!text.empty()) object[key] = text;
}

void putTime(boost::json::object& object, std::string_view key, const model::ZonedDateTime& time) {
    if (time != model::ZonedDateTime{}) object[key] = base::json::formatZonedDateTime(time);
}

}  // namespace

boost::json::object SubscriptionSerializer::serializeSubscription(
    const model::SubscriptionConfiguration& subscription) {
    boost::json::object object;
    object["subscriptionZri"] = subscription.subscriptionZri.toString();
    putSubscriptionText(object, "subscriptionName", subscription.subscriptionName);
    base::json::put(object, "description", subscription.description);
    object["sourceCatalog"] = subscription.sourceCatalog.toString();
    putSubscriptionText(object, "sourceLayer", subscription.sourceLayer);
    object["destinationCatalog"] = subscription.destinationCatalog.toString();
    putSubscriptionText(object, "destinationLayer", subscription.destinationLayer);
    putTime(object, "created", subscription.created);
    putTime(object, "updated", subscription.updated);
    object["version"] = subscription.version;
    object["owner"] = CatalogSerializer::serializeOwner(subscription.owner);
    object["interactiveMapSubscription"] = serializeInteractiveMapSubscription(subscription.interactiveMapSubscription);
    object["status"] = serializeSubscriptionStatus(subscription.status);
    return object;
}

boost::json::object SubscriptionSerializer::serializeSubscriptions(
    const std::vector<model::SubscriptionConfiguration>& subscriptions) {
    boost::json::array items;
    for (const auto& subscription : subscriptions) items.emplace_back(serializeSubscription(subscription));
    boost::json::object object;
    object["items"] = std::move(items);
    return object;
}

boost::json::object SubscriptionSerializer::serializeSubscriptionStatus(
    const model::SubscriptionPropertiesStatus& status) {
    boost::json::object object;
    object["state"] = status.state;
    base::json::put(object, "message", status.message);
    return object;
}

boost::json::object SubscriptionSerializer::serializeInteractiveMapSubscription(
    const model::InteractiveMapSubscriptionConfiguration& subscription) {
    return boost::json::object{{"type", subscription.interactiveMapSubscriptionType.type}};
}

}  // namespace ostrel::platform::cli::config
