#include "platform/data/client/model/internal/SubscriptionListResponse.h"

#include "platform/data/client/model/WireRecord.h"

namespace ostrel::platform::data::client::model::internal {

namespace {

// The page without its items, which are read one by one.
struct PageWire {
    std::optional<std::int32_t> limit;
    std::optional<std::string> nextPageToken;
    std::optional<std::string> previousPageToken;
};
BOOST_DESCRIBE_STRUCT(PageWire, (), (limit, nextPageToken, previousPageToken))

}  // namespace

SubscriptionListResponse SubscriptionListResponse::unmarshalSubscriptionListResponse(std::string_view text) {
    const boost::json::value json = base::json::parseJson(text);
    auto page = readWireRecord<PageWire>(json);
    const auto* items = json.get_object().if_contains("items");
    if (items == nullptr) {
        throw base::json::JsonRecordException("items", "the key is missing");
    }
    return {page.limit, std::move(page.nextPageToken), std::move(page.previousPageToken),
            unmarshalSubscriptions(*items)};
}

std::vector<SubscriptionConfiguration> SubscriptionListResponse::unmarshalSubscriptions(
    const boost::json::value& items) {
    const auto* array = items.if_array();
    if (array == nullptr) {
        throw base::json::JsonRecordException("items",
                                              "expected an array, found " + std::string(base::json::kindName(items)));
    }
    std::vector<SubscriptionConfiguration> subscriptions;
    subscriptions.reserve(array->size());
    for (const auto& item : *array) {
        subscriptions.push_back(SubscriptionConfiguration::unmarshalSubscriptionConfig(item));
    }
    return subscriptions;
}

}  // namespace ostrel::platform::data::client::model::internal
