#pragma once

#include <boost/json.hpp>
#include <vector>

#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::config {

// Layer subscriptions as JSON trees for command output, built like those of CatalogSerializer.
class SubscriptionSerializer {
public:
    static boost::json::object serializeSubscription(
        const data::client::model::SubscriptionConfiguration& subscription);
    // {"items": [...]}, in the given order.
    static boost::json::object serializeSubscriptions(
        const std::vector<data::client::model::SubscriptionConfiguration>& subscriptions);
    // {"state", "message"}, the message only when there is one.
    static boost::json::object serializeSubscriptionStatus(
        const data::client::model::SubscriptionPropertiesStatus& status);
    // {"type": the platform's type text}.
    static boost::json::object serializeInteractiveMapSubscription(
        const data::client::model::InteractiveMapSubscriptionConfiguration& subscription);
};

}  // namespace ostrel::platform::cli::config
