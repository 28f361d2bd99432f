#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::data::client::model::internal {

// One page of the configuration service's subscription listing; the last page has no next-page token.
struct SubscriptionListResponse {
    std::optional<std::int32_t> limit;
    std::optional<std::string> nextPageToken;
    std::optional<std::string> previousPageToken;
    std::vector<SubscriptionConfiguration> items;
    bool operator==(const SubscriptionListResponse&) const = default;

    // Reads a page: the three optional members, then "items", which must be an array; each item is read with
    // SubscriptionConfiguration::unmarshalSubscriptionConfig, and the first that fails fails the page with its
    // error unchanged.
    static SubscriptionListResponse unmarshalSubscriptionListResponse(std::string_view text);
    // The subscriptions of the value of "items", in array order.
    static std::vector<SubscriptionConfiguration> unmarshalSubscriptions(const boost::json::value& items);
};
BOOST_DESCRIBE_STRUCT(SubscriptionListResponse, (), (limit, nextPageToken, previousPageToken, items))

}  // namespace ostrel::platform::data::client::model::internal
