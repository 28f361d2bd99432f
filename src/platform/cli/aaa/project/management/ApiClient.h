#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

// The client frame of the project-management service: its default base path (the client factories replace it with
// the looked-up URL), the marker of its REST interfaces and what their declarations share.
namespace ostrel::platform::cli::aaa::project::management {

struct ApiClient {
    static constexpr std::string_view DEFAULT_BASE_PATH = "http://Use API Lookup for a base URL";
    // Marker of the REST interfaces of the namespace.
    struct Api {};
};

// Arguments of the REST interfaces: every one may be absent.
using Text = std::optional<std::string>;
using Int = std::optional<std::int32_t>;
using Flag = std::optional<bool>;
// The query of a query-map form: keys and values already percent-encoded, sent in the map's order.
using QueryMap = std::map<std::string, std::string>;

// The query text of an argument: a number in decimal, a boolean as "true" or "false".
inline const Text& queryText(const Text& value) {
    return value;
}
inline Text queryText(const Int& value) {
    return apiclient::argumentText(value);
}
inline Text queryText(const Flag& value) {
    return apiclient::argumentText(value);
}

// The query-map form of an operation: its request line and headers, with the parameter types of that form.
template <class T>
apiclient::Operation<T> withQueryMap(apiclient::Operation<T> operation, std::vector<std::string> parameterTypes) {
    operation.parameterTypes = std::move(parameterTypes);
    return operation;
}

}  // namespace ostrel::platform::cli::aaa::project::management
