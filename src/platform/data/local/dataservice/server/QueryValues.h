#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/httpserver/Router.h"

// Readers of the request values that the routes of several local APIs share (the first value of a repeated query
// parameter counts).
namespace ostrel::platform::data::local::dataservice::server {

// A decimal integer with an optional sign that fits T (std::int32_t or std::int64_t); absent for anything else.
template <class T>
std::optional<T> integerOf(std::string_view text);

// The query value `name` read by `integerOf`; absent too when the request has none.
template <class T>
std::optional<T> queryInteger(const base::httpserver::Exchange& exchange, const char* name) {
    const auto text = exchange.query(name);
    return text ? integerOf<T>(*text) : std::nullopt;
}

// Split at ","; empty pieces at the end dropped, the empty text gives one empty piece.
std::vector<std::string> commaList(const std::string& text);

// The layer and version bounds of a changes request: path catalogId and layerId, query startVersion and endVersion
// (read in that order).
struct ChangesBounds {
    std::string catalogId;
    std::string layerId;
    std::optional<std::int64_t> startVersion;
    std::optional<std::int64_t> endVersion;
};
ChangesBounds changesBounds(const base::httpserver::Exchange& exchange);

}  // namespace ostrel::platform::data::local::dataservice::server
