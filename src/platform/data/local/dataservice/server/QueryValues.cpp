#include "platform/data/local/dataservice/server/QueryValues.h"

#include <charconv>

#include "base/text/Text.h"

namespace ostrel::platform::data::local::dataservice::server {

template <class T>
std::optional<T> integerOf(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && (text.front() == '+' || text.front() == '-'))) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template std::optional<std::int32_t> integerOf<std::int32_t>(std::string_view);
template std::optional<std::int64_t> integerOf<std::int64_t>(std::string_view);

std::vector<std::string> commaList(const std::string& text) {
    if (text.empty()) return {""};
    auto pieces = base::text::split(text, ',');
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

ChangesBounds changesBounds(const base::httpserver::Exchange& exchange) {
    ChangesBounds bounds{exchange.pathParam("catalogId"), exchange.pathParam("layerId"), std::nullopt, std::nullopt};
    bounds.startVersion = queryInteger<std::int64_t>(exchange, "startVersion");
    bounds.endVersion = queryInteger<std::int64_t>(exchange, "endVersion");
    return bounds;
}

}  // namespace ostrel::platform::data::local::dataservice::server
