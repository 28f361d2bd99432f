#pragma once

#include <string>
#include <vector>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/notification/model/NotificationRecords.h"

namespace ostrel::platform::cli::notification::api {

// Subscriptions of the notification API, version 2.
struct NotificationApiV2Api : apiclient::RestInterface {
    static inline const Declare declare{"NotificationApiV2Api", SEND_JSON};
    static inline const Declare reading = declare.with(ACCEPT_JSON);
    static inline const Declare authorized = declare.with(
        {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Authorization", "{authorization}"}});

    // Answers the id of the new subscription. An empty authorization leaves the client's bearer token in place; the
    // query-map form takes the query (the billing tag among it) as already percent-encoded.
    static inline const auto subscribe =
        authorized.post<std::string>("subscribe", "/subscriptions", body<model::SubscribeRequest>("SubscribeRequest"),
                                     text("billingTag"), header("authorization"));
    static inline const auto getSubscriptions =
        reading.get<std::vector<std::string>>("getSubscriptions", "/layers/{notificationStreamLayerId}",
                                              path("notificationStreamLayerId"));
    static inline const auto deleteSubscriptions =
        declare.del("deleteSubscriptions", "/layers/{notificationStreamLayerId}", path("notificationStreamLayerId"),
                    body<model::DeleteRequest>("DeleteRequest"));
};

}  // namespace ostrel::platform::cli::notification::api
