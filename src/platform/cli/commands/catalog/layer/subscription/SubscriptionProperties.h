/*
 * Gives each subscription property a constant and the text of its key. The two are linked by
 * position alone: toString() uses the constant's numeric value as an index into the key array, so
 * both lists must keep the same order and length. The show command uses these keys as its line
 * labels, so changing one also changes the printed text.
 */
#pragma once

#include <array>
#include <string_view>

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// The keys of the subscription JSON object, in the order the show text visits them.
enum class SubscriptionProperties {
    SUBSCRIPTION_NAME,
    SUBSCRIPTION_ZRI,
    SUBSCRIPTION_DESCRIPTION,
    SOURCE_CATALOG,
    SOURCE_LAYER,
    DESTINATION_CATALOG,
    DESTINATION_LAYER,
    CREATED,
    UPDATED,
    OWNER,
    // This key and the next two, like those for the status state and message, carry no trace of
    // their parent: the texts are just "creator", "organisation" and "id".
    OWNER_CREATOR,
    OWNER_ORG,
    OWNER_ID,
    VERSION,
    SUBSCRIPTION_TYPE,
    INTERACTIVE_MAP_SUBSCRIPTION,
    STATUS,
    STATUS_STATE,
    STATUS_MESSAGE,
};

// Entry n belongs to the constant with value n: OWNER_ORG is 11 and gives "organisation". A
// constant inserted in the middle shifts all later ones, so its key must go in at the same place.
// The size has to grow as well; too many keys fail to compile, but too few leave empty texts at
// the end without an error.
inline constexpr std::array<std::string_view, 19> SUBSCRIPTION_PROPERTY_KEYS = {"subscriptionName",
                                                                                "subscriptionZri",
                                                                                "description",
                                                                                "sourceCatalog",
                                                                                "sourceLayer",
                                                                                "destinationCatalog",
                                                                                "destinationLayer",
                                                                                "created",
                                                                                "updated",
                                                                                "owner",
                                                                                "creator",
                                                                                "organisation",
                                                                                "id",
                                                                                "version",
                                                                                "type",
                                                                                "interactiveMapSubscription",
                                                                                "status",
                                                                                "state",
                                                                                "message"};

// The key of the constant.
constexpr std::string_view toString(SubscriptionProperties property) {
    // No range check is made, so the argument must be one of the declared constants.
    return SUBSCRIPTION_PROPERTY_KEYS[static_cast<std::size_t>(property)];
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
