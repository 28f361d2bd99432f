#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace ostrel::platform::cli::commands::catalog {

// The keys of a catalog JSON object, in the order catalog show prints them.
enum class CatalogProperties {
    ID,
    NAME,
    CATALOG_ZRI,
    SUMMARY,
    DESCRIPTION,
    NOTIFICATIONS,
    NOTIFICATIONS_ENABLED,
    TAGS,
    BILLING_TAGS,
    CREATED,
    OWNER,
    VERSION,
    METADATA_VERSION,
    METADATA_MINIMUM_VERSION,
    DIGEST,
    MARKETPLACE_READY,
    LAYERS,
    REPLICATION,
    REGIONS,
    REGION_ROLE,
    AUTOMATIC_VERSION_DELETION,
};

// The key texts of the constants, in declaration order.
inline constexpr std::string_view CATALOG_PROPERTY_KEYS[] = {
    "id",
    "name",
    "zri",
    "summary",
    "description",
    "notifications",
    "enabled",
    "tags",
    "billingTags",
    "created",
    "owner",
    "version",
    "metadataVersion",
    "metadataMinimumVersion",
    "digest",
    "marketplaceReady",
    "layers",
    "replication",
    "regions",
    "role",
    "automaticVersionDeletion",
};
static_assert(std::size(CATALOG_PROPERTY_KEYS) ==
              static_cast<std::size_t>(CatalogProperties::AUTOMATIC_VERSION_DELETION) + 1);

// The key text of a constant.
constexpr std::string_view toString(CatalogProperties property) {
    return CATALOG_PROPERTY_KEYS[static_cast<std::size_t>(property)];
}

}  // namespace ostrel::platform::cli::commands::catalog
