#pragma once

#include <array>
#include <string_view>

namespace ostrel::platform::cli::commands::catalog {

// The keys of a replication region object, in the order catalog show prints them.
enum class RegionProperties { ID, ROLE };

inline constexpr std::array<RegionProperties, 2> ALL_REGION_PROPERTIES = {RegionProperties::ID, RegionProperties::ROLE};

// The key text of a constant.
constexpr std::string_view toString(RegionProperties property) {
    return property == RegionProperties::ID ? "id" : "role";
}

}  // namespace ostrel::platform::cli::commands::catalog
