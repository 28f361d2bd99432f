#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/notification/model/NotificationRecords.h"

namespace ostrel::platform::cli::notification {

// Subscriptions of the notification API, version 2.
class NotificationApiV2Api {
public:
    template <class T>
    using Operation = apiclient::Operation<T>;

    static inline const Operation<std::string> subscribe{
        {"NotificationApiV2Api",
         "subscribe",
         {"SubscribeRequest", "String", "String"},
         "POST",
         "/subscriptions",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Authorization", "{authorization}"}}}};
    static inline const Operation<std::string> subscribeWithQueryMap{
        {"NotificationApiV2Api",
         "subscribe",
         {"SubscribeRequest", "String", "Map"},
         "POST",
         "/subscriptions",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Authorization", "{authorization}"}}}};
    static inline const Operation<std::vector<std::string>> getSubscriptions{{"NotificationApiV2Api",
                                                                              "getSubscriptions",
                                                                              {"String"},
                                                                              "GET",
                                                                              "/layers/{notificationStreamLayerId}",
                                                                              {{"Accept", "application/json"}}}};
    static inline const Operation<void> deleteSubscriptions{
        {"NotificationApiV2Api",
         "deleteSubscriptions",
         {"String", "DeleteRequest"},
         "DELETE",
         "/layers/{notificationStreamLayerId}",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};

    explicit NotificationApiV2Api(apiclient::RestClient client) : client_(std::move(client)) {}

    // The id of the new subscription. An empty authorization leaves the client's bearer token in place.
    std::optional<std::string> createSubscription(const model::SubscribeRequest& body, const std::string& billingTag,
                                                  const std::string& authorization) const;
    // The query (the billing tag among it) taken as already percent-encoded.
    std::optional<std::string> createSubscription(const model::SubscribeRequest& body, const std::string& authorization,
                                                  const std::map<std::string, std::string>& encodedQuery) const;
    std::optional<std::vector<std::string>> subscriptionsOf(const std::string& notificationStreamLayerId) const;
    void deleteSubscriptionsOf(const std::string& notificationStreamLayerId, const model::DeleteRequest& body) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::notification
