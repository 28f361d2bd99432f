#include "platform/data/local/dataservice/server/stream/StreamSubscriptionId.h"

#include <stdexcept>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

namespace {

constexpr std::string_view Start = "subscription-";

std::string encode(const std::string& component) {
    std::string out;
    for (const char c : component) {
        if (c == '%') {
            out += "%25";
        } else if (c == '-') {
            out += "%2D";
        } else if (c == '/') {
            out += "%2F";
        } else {
            out += c;
        }
    }
    return out;
}

// The component of an encoded piece; nothing for an escape that `encode` never writes.
std::optional<std::string> decode(std::string_view piece) {
    std::string out;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != '%') {
            out += piece[i];
            continue;
        }
        const auto escape = piece.substr(i, 3);
        if (escape == "%25") {
            out += '%';
        } else if (escape == "%2D") {
            out += '-';
        } else if (escape == "%2F") {
            out += '/';
        } else {
            return std::nullopt;
        }
        i += 2;
    }
    return out;
}

}  // namespace

StreamSubscriptionId::StreamSubscriptionId(std::string prefix, std::string consumerId)
    : prefix_(std::move(prefix)), consumerId_(std::move(consumerId)) {
    if (prefix_.empty() || consumerId_.empty()) throw std::invalid_argument("requirement failed");
}

StreamSubscriptionId StreamSubscriptionId::of(const GroupKey& key, std::string consumerId) {
    common::server::require(consumerId.find('/') == std::string::npos,
                            "Consumer id '" + consumerId + "' may not contain '/'");
    return StreamSubscriptionId(prefixOf(key), std::move(consumerId));
}

StreamSubscriptionId StreamSubscriptionId::parse(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto slash = text.find('/', start);
        pieces.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    if (pieces.size() != 2) throw common::NoSuchElementException("Subscription " + text + " does not exist");
    return StreamSubscriptionId(std::move(pieces[0]), std::move(pieces[1]));
}

std::string StreamSubscriptionId::prefixOf(const GroupKey& key) {
    return std::string(Start) + encode(key.catalogId) + "-" + encode(key.layerId) + "-" + encode(key.groupId);
}

std::optional<GroupKey> StreamSubscriptionId::groupKeyOf(const std::string& prefix) {
    if (prefix.compare(0, Start.size(), Start) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(prefix).substr(Start.size());
    const auto first = rest.find('-');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = rest.find('-', first + 1);
    if (second == std::string_view::npos || rest.find('-', second + 1) != std::string_view::npos) return std::nullopt;
    auto catalog = decode(rest.substr(0, first));
    auto layer = decode(rest.substr(first + 1, second - first - 1));
    auto group = decode(rest.substr(second + 1));
    if (!catalog || !layer || !group || catalog->empty() || layer->empty() || group->empty()) return std::nullopt;
    return GroupKey{std::move(*catalog), std::move(*layer), std::move(*group)};
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
