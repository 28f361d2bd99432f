#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/model/ZonedDateTime.h"
#include "zri/ZRI.h"

// Layer subscriptions: the record the configuration service reports, the record a caller asks it to create, and
// their JSON forms.
namespace ostrel::platform::data::client::model {

// The kind of notification a subscription delivers, by name; any name is carried, compared as exact text.
struct NamedInteractiveMapSubscriptionType {
    std::string type;
    static const NamedInteractiveMapSubscriptionType PER_FEATURE;
    static const NamedInteractiveMapSubscriptionType PER_TRANSACTION;
    static const NamedInteractiveMapSubscriptionType CONTENT_CHANGE;
    bool operator==(const NamedInteractiveMapSubscriptionType&) const = default;
};
BOOST_DESCRIBE_STRUCT(NamedInteractiveMapSubscriptionType, (), (type))
using InteractiveMapSubscriptionType = NamedInteractiveMapSubscriptionType;
inline const NamedInteractiveMapSubscriptionType NamedInteractiveMapSubscriptionType::PER_FEATURE{"perFeature"};
inline const NamedInteractiveMapSubscriptionType NamedInteractiveMapSubscriptionType::PER_TRANSACTION{"perTransaction"};
inline const NamedInteractiveMapSubscriptionType NamedInteractiveMapSubscriptionType::CONTENT_CHANGE{"contentChange"};

struct InteractiveMapSubscriptionConfiguration {
    InteractiveMapSubscriptionType interactiveMapSubscriptionType;
    bool operator==(const InteractiveMapSubscriptionConfiguration&) const = default;

    // Reads the value of the "interactiveMapSubscription" key: an object with the text "type".
    static InteractiveMapSubscriptionConfiguration unmarshalInteractiveMapSubscriptionConfiguration(
        const boost::json::value& json);

    class Builder {
    public:
        Builder& withInteractiveMapSubscriptionType(InteractiveMapSubscriptionType value);
        // "interactiveMapSubscription is a required property." without a type.
        InteractiveMapSubscriptionConfiguration build() const;

    private:
        std::optional<InteractiveMapSubscriptionType> type_;
    };
};
BOOST_DESCRIBE_STRUCT(InteractiveMapSubscriptionConfiguration, (), (interactiveMapSubscriptionType))

// The state of a subscription as the service reports it.
struct SubscriptionPropertiesStatus {
    std::string state;
    std::optional<std::string> message;
    bool operator==(const SubscriptionPropertiesStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionPropertiesStatus, (), (state, message))

// A subscription to create.
struct WritableSubscriptionConfiguration {
    std::string subscriptionName;
    std::optional<std::string> description;
    zri::ZRI sourceCatalog;
    std::string sourceLayer;
    zri::ZRI destinationCatalog;
    std::string destinationLayer;
    InteractiveMapSubscriptionConfiguration interactiveMapSubscription;
    bool operator==(const WritableSubscriptionConfiguration&) const = default;

    class Builder {
    public:
        Builder& withSubscriptionName(std::string value);
        Builder& withDescription(std::string value);
        Builder& withSourceCatalog(zri::ZRI value);
        Builder& withSourceLayer(std::string value);
        Builder& withDestinationCatalog(zri::ZRI value);
        Builder& withDestinationLayer(std::string value);
        Builder& withInteractiveMapSubscription(InteractiveMapSubscriptionConfiguration value);
        // The first missing of name ("subscriptionId is a required property."), source catalog, source layer,
        // destination catalog, destination layer and interactive-map part fails; the description is optional.
        WritableSubscriptionConfiguration build() const;

    private:
        std::optional<std::string> subscriptionName_;
        std::optional<std::string> description_;
        std::optional<zri::ZRI> sourceCatalog_;
        std::optional<std::string> sourceLayer_;
        std::optional<zri::ZRI> destinationCatalog_;
        std::optional<std::string> destinationLayer_;
        std::optional<InteractiveMapSubscriptionConfiguration> interactiveMapSubscription_;
    };
    static Builder builder() { return {}; }
};
BOOST_DESCRIBE_STRUCT(WritableSubscriptionConfiguration, (),
                      (subscriptionName, description, sourceCatalog, sourceLayer, destinationCatalog, destinationLayer,
                       interactiveMapSubscription))

// The interactive-map part of the written form: {"type": ...}.
struct RawInteractiveMapSubscriptionConfiguration {
    std::string type;
};
BOOST_DESCRIBE_STRUCT(RawInteractiveMapSubscriptionConfiguration, (), (type))

// The written form of a subscription to create; its field names are the keys, in this order, the resource names
// in their text form.
struct RawWritableSubscriptionConfiguration {
    std::string subscriptionName;
    std::optional<std::string> description;
    std::string sourceCatalog;
    std::string sourceLayer;
    std::string destinationCatalog;
    std::string destinationLayer;
    RawInteractiveMapSubscriptionConfiguration interactiveMapSubscription;
};
BOOST_DESCRIBE_STRUCT(RawWritableSubscriptionConfiguration, (),
                      (subscriptionName, description, sourceCatalog, sourceLayer, destinationCatalog, destinationLayer,
                       interactiveMapSubscription))

// A subscription as the configuration service reports it.
struct SubscriptionConfiguration {
    std::string subscriptionName;
    zri::ZRI subscriptionZri;
    std::optional<std::string> description;
    zri::ZRI sourceCatalog;
    std::string sourceLayer;
    zri::ZRI destinationCatalog;
    std::string destinationLayer;
    Owner owner;
    std::int32_t version = 0;
    ZonedDateTime created;
    ZonedDateTime updated;
    SubscriptionPropertiesStatus status;
    InteractiveMapSubscriptionConfiguration interactiveMapSubscription;
    bool operator==(const SubscriptionConfiguration&) const = default;

    // Reads one subscription from JSON text or from a parsed value. Every key but "description" (and "message" of
    // "status") is required; a missing or ill-typed one fails with JsonRecordException, and the three resource names
    // are parsed last (subscription, source, destination), failing with the resource-name parser's error.
    static SubscriptionConfiguration unmarshalSubscriptionConfig(std::string_view text);
    static SubscriptionConfiguration unmarshalSubscriptionConfig(const boost::json::value& json);
    // The compact JSON text of a subscription to create, keys in field order, an absent description left out.
    static std::string marshalSubscriptionConfig(const WritableSubscriptionConfiguration& configuration);
};
BOOST_DESCRIBE_STRUCT(SubscriptionConfiguration, (),
                      (subscriptionName, subscriptionZri, description, sourceCatalog, sourceLayer, destinationCatalog,
                       destinationLayer, owner, version, created, updated, status, interactiveMapSubscription))

}  // namespace ostrel::platform::data::client::model
