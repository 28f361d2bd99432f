#pragma once

#include <array>
#include <string_view>

namespace ostrel::platform::cli::enums {

// The two keys of an automatic version deletion rule.
enum class AutomaticVersionDeletionProperties { NUMBER_OF_VERSIONS_TO_KEEP, TTL_DAYS };

inline constexpr std::array<AutomaticVersionDeletionProperties, 2> ALL_AUTOMATIC_VERSION_DELETION_PROPERTIES = {
    AutomaticVersionDeletionProperties::NUMBER_OF_VERSIONS_TO_KEEP, AutomaticVersionDeletionProperties::TTL_DAYS};

// The key: "numberOfVersionsToKeep", "ttlDays".
constexpr std::string_view toString(AutomaticVersionDeletionProperties property) {
    return property == AutomaticVersionDeletionProperties::NUMBER_OF_VERSIONS_TO_KEEP ? "numberOfVersionsToKeep"
                                                                                      : "ttlDays";
}

}  // namespace ostrel::platform::cli::enums
