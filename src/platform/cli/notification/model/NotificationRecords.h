#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Subscriptions to the changes of catalog layers, delivered into a notification stream layer.
namespace ostrel::platform::cli::notification::model {

using records::jsonFormat;

// Base of the area kinds. Its own subscription type stays absent: each kind writes and reads one of its own.
struct SubscriptionArea {
    static constexpr std::string_view className = "SubscriptionArea";
    std::optional<std::string> subscriptionType;
    bool operator==(const SubscriptionArea&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionArea, (), (subscriptionType))

// The whole of each layer.
struct SubscriptionAreaAll : SubscriptionArea {
    static constexpr std::string_view className = "SubscriptionAreaAll";
    std::string subscriptionType = "all";
    bool operator==(const SubscriptionAreaAll&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionAreaAll, (SubscriptionArea), (subscriptionType))

// The named partitions of each layer.
struct SubscriptionAreaInPartitions : SubscriptionArea {
    static constexpr std::string_view className = "SubscriptionAreaInPartitions";
    std::optional<std::set<std::string>> partitions;
    std::string subscriptionType = "partitions";
    bool operator==(const SubscriptionAreaInPartitions&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionAreaInPartitions, (SubscriptionArea), (partitions, subscriptionType))

// The area of a geometry in well-known text.
struct SubscriptionAreaInWKT : SubscriptionArea {
    static constexpr std::string_view className = "SubscriptionAreaInWKT";
    std::optional<std::string> wkt;
    std::string subscriptionType = "wkt";
    bool operator==(const SubscriptionAreaInWKT&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionAreaInWKT, (SubscriptionArea), (wkt, subscriptionType))

// An area of one of the three kinds, told apart by its "subscriptionType" ("all", "partitions", "wkt", or the kind's
// type name); an area of any other type reads as absent.
using SubscriptionAreaKind = std::variant<SubscriptionAreaAll, SubscriptionAreaInPartitions, SubscriptionAreaInWKT>;

// The JSON form of an area: the kind's own fields; reading fails on an area of another type.
struct SubscriptionAreaKindFormat {
    boost::json::value write(const SubscriptionAreaKind& area) const;
    SubscriptionAreaKind read(const boost::json::value& json) const;
};
inline SubscriptionAreaKindFormat jsonFormat(base::json::FormatTag<SubscriptionAreaKind>) {
    return {};
}

// An area in an answer: one of another type reads as absent.
struct SubscriptionAreaFormat {
    boost::json::value write(const std::optional<SubscriptionAreaKind>& area) const;
    std::optional<SubscriptionAreaKind> read(const boost::json::value& json) const;
};
inline SubscriptionAreaFormat jsonFormat(base::json::FormatTag<std::optional<SubscriptionAreaKind>>) {
    return {};
}

// One subscription attribute: which layers, which part of them, how much each notification carries.
struct Attribute {
    static constexpr std::string_view className = "Attribute";
    enum class SubscriptionResultTypeEnum { SHORT, LIST, FULL };
    BOOST_DESCRIBE_NESTED_ENUM(SubscriptionResultTypeEnum, SHORT, LIST, FULL)

    std::optional<std::vector<std::string>> layerIds;
    std::optional<SubscriptionAreaKind> subscriptionArea;
    std::optional<SubscriptionResultTypeEnum> subscriptionResultType;
    bool operator==(const Attribute&) const = default;
};
BOOST_DESCRIBE_STRUCT(Attribute, (), (layerIds, subscriptionArea, subscriptionResultType))

// Body of a subscription.
struct SubscribeRequest {
    static constexpr std::string_view className = "SubscribeRequest";
    std::optional<std::vector<Attribute>> attributes;
    std::optional<std::string> notificationCatalogZRI;
    std::optional<std::string> notificationStreamLayerId;
    bool operator==(const SubscribeRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscribeRequest, (), (attributes, notificationCatalogZRI, notificationStreamLayerId))

// Body of a deletion of subscriptions.
struct DeleteRequest {
    static constexpr std::string_view className = "DeleteRequest";
    std::optional<bool> deleteAll;
    std::optional<std::set<std::string>> subscriptionIds;
    bool operator==(const DeleteRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteRequest, (), (deleteAll, subscriptionIds))

}  // namespace ostrel::platform::cli::notification::model
