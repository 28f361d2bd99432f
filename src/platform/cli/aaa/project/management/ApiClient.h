#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The client frame of the project-management service: its default base path (the client factories replace it with
// the looked-up URL) and the argument types of its REST interfaces.
namespace ostrel::platform::cli::aaa::project::management {

struct ApiClient {
    static constexpr std::string_view DEFAULT_BASE_PATH = "http://Use API Lookup for a base URL";
};

// Arguments of the REST interfaces: every one may be absent.
using Text = std::optional<std::string>;
using Int = std::optional<std::int32_t>;
using Flag = std::optional<bool>;
// The query of a query-map form: keys and values already percent-encoded, sent in the map's order.
using QueryMap = std::map<std::string, std::string>;

}  // namespace ostrel::platform::cli::aaa::project::management
