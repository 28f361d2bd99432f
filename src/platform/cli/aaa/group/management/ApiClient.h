#pragma once

#include <string_view>

// The client frame of the group-management service. The system never makes it: the group-management client factory
// builds GrantsApi on the app-authorization frame, against the looked-up base URL.
namespace ostrel::platform::cli::aaa::group::management {

struct ApiClient {
    static constexpr std::string_view DEFAULT_BASE_PATH = "http://Use API Lookup for a base URL";
    // Marker of the REST interfaces of the namespace.
    struct Api {};
};

}  // namespace ostrel::platform::cli::aaa::group::management
