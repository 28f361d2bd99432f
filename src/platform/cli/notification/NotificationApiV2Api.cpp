#include "platform/cli/notification/NotificationApiV2Api.h"

namespace ostrel::platform::cli::notification {

using apiclient::RestArgs;

std::optional<std::string> NotificationApiV2Api::createSubscription(const model::SubscribeRequest& body,
                                                                    const std::string& billingTag,
                                                                    const std::string& authorization) const {
    return client_.call(subscribe,
                        RestArgs().query("billingTag", billingTag).header("authorization", authorization).json(body));
}

std::optional<std::string> NotificationApiV2Api::createSubscription(
    const model::SubscribeRequest& body, const std::string& authorization,
    const std::map<std::string, std::string>& encodedQuery) const {
    return client_.call(subscribeWithQueryMap,
                        RestArgs().encodedQueries(encodedQuery).header("authorization", authorization).json(body));
}

std::optional<std::vector<std::string>> NotificationApiV2Api::subscriptionsOf(
    const std::string& notificationStreamLayerId) const {
    return client_.call(getSubscriptions, RestArgs().path("notificationStreamLayerId", notificationStreamLayerId));
}

void NotificationApiV2Api::deleteSubscriptionsOf(const std::string& notificationStreamLayerId,
                                                 const model::DeleteRequest& body) const {
    client_.call(deleteSubscriptions,
                 RestArgs().path("notificationStreamLayerId", notificationStreamLayerId).json(body));
}

}  // namespace ostrel::platform::cli::notification
