/*
 * Builds subscription ids from a group key and a consumer id, and takes the text of one apart
 * again. The text is cut at '/', so that character is refused in a new consumer id. A prefix is
 * compared with that of a known key, never split back into names.
 */
#include "platform/data/local/dataservice/server/stream/StreamSubscriptionId.h"

#include <stdexcept>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

namespace {

constexpr std::string_view Start = "subscription-";

}  // namespace

StreamSubscriptionId::StreamSubscriptionId(std::string prefix, std::string consumerId)
    : prefix_(std::move(prefix)), consumerId_(std::move(consumerId)) {
    // Also refuses a parsed text such as "/c", whose first piece is empty.
    if (prefix_.empty() || consumerId_.empty()) throw std::invalid_argument("requirement failed");
}

StreamSubscriptionId StreamSubscriptionId::of(const GroupKey& key, std::string consumerId) {
    common::server::require(consumerId.find('/') == std::string::npos,
                            "Consumer id '" + consumerId + "' may not contain '/'");
    return StreamSubscriptionId(prefixOf(key), std::move(consumerId));
}

// Empty pieces at the end are dropped before counting, so "p/c" and "p/c/" give the same id, while
// "p" and "p/c/d" fail.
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

// Not unique across catalogs and layers, as the names may contain '-' themselves.
std::string StreamSubscriptionId::prefixOf(const GroupKey& key) {
    return std::string(Start) + key.catalogId + "-" + key.layerId + "-" + key.groupId;
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
