#pragma once

#include <array>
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

// Every constant in declaration order.
inline constexpr std::array<CatalogProperties, 21> ALL_CATALOG_PROPERTIES = {
    CatalogProperties::ID,
    CatalogProperties::NAME,
    CatalogProperties::CATALOG_ZRI,
    CatalogProperties::SUMMARY,
    CatalogProperties::DESCRIPTION,
    CatalogProperties::NOTIFICATIONS,
    CatalogProperties::NOTIFICATIONS_ENABLED,
    CatalogProperties::TAGS,
    CatalogProperties::BILLING_TAGS,
    CatalogProperties::CREATED,
    CatalogProperties::OWNER,
    CatalogProperties::VERSION,
    CatalogProperties::METADATA_VERSION,
    CatalogProperties::METADATA_MINIMUM_VERSION,
    CatalogProperties::DIGEST,
    CatalogProperties::MARKETPLACE_READY,
    CatalogProperties::LAYERS,
    CatalogProperties::REPLICATION,
    CatalogProperties::REGIONS,
    CatalogProperties::REGION_ROLE,
    CatalogProperties::AUTOMATIC_VERSION_DELETION,
};

// The key text of a constant.
constexpr std::string_view toString(CatalogProperties property) {
    switch (property) {
        case CatalogProperties::ID:
            return "id";
        case CatalogProperties::NAME:
            return "name";
        case CatalogProperties::CATALOG_ZRI:
            return "zri";
        case CatalogProperties::SUMMARY:
            return "summary";
        case CatalogProperties::DESCRIPTION:
            return "description";
        case CatalogProperties::NOTIFICATIONS:
            return "notifications";
        case CatalogProperties::NOTIFICATIONS_ENABLED:
            return "enabled";
        case CatalogProperties::TAGS:
            return "tags";
        case CatalogProperties::BILLING_TAGS:
            return "billingTags";
        case CatalogProperties::CREATED:
            return "created";
        case CatalogProperties::OWNER:
            return "owner";
        case CatalogProperties::VERSION:
            return "version";
        case CatalogProperties::METADATA_VERSION:
            return "metadataVersion";
        case CatalogProperties::METADATA_MINIMUM_VERSION:
            return "metadataMinimumVersion";
        case CatalogProperties::DIGEST:
            return "digest";
        case CatalogProperties::MARKETPLACE_READY:
            return "marketplaceReady";
        case CatalogProperties::LAYERS:
            return "layers";
        case CatalogProperties::REPLICATION:
            return "replication";
        case CatalogProperties::REGIONS:
            return "regions";
        case CatalogProperties::REGION_ROLE:
            return "role";
        case CatalogProperties::AUTOMATIC_VERSION_DELETION:
            return "automaticVersionDeletion";
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::catalog
