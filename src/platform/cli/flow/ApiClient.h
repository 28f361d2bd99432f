#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/cli/apiclient/RestOperation.h"

// The client frame of the flow service: its default base path (FlowClientFactory replaces it with the URL that the
// API lookup gives for "flow" v0), the argument types of its REST interfaces and the encoding of query-map values.
namespace ostrel::platform::cli::flow {

struct ApiClient {
    static constexpr std::string_view DEFAULT_BASE_PATH = "http://Use API Lookup for a base URL/v0";
};

// Arguments of the REST interfaces: every one may be absent.
using Text = std::optional<std::string>;
using Int = std::optional<std::int32_t>;
using Flag = std::optional<bool>;
// The query of a query-map form: keys and values already encoded, sent as they are.
using QueryMap = std::map<std::string, std::string>;

struct EncodingUtils {
    // The value's text (a boolean as true or false, a number in decimal) in the form encoding of its UTF-8 bytes,
    // with a blank as "%20" and a plus sign as "%2B"; absent stays absent.
    static std::optional<std::string> encode(const std::optional<std::string>& value) {
        return apiclient::encodeQueryValue(value);
    }
    template <class T>
    requires(std::is_same_v<T, bool> ||
             std::is_integral_v<T>) static std::optional<std::string> encode(const std::optional<T>& value) {
        return apiclient::encodeQueryValue(apiclient::argumentText(value));
    }
};

}  // namespace ostrel::platform::cli::flow
