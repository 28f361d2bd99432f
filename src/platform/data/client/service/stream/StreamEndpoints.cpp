/*
 * Builds the paths, queries and JSON bodies of the stream requests. Subscribe prepares its path
 * and query once at construction, while the node requests share one path builder and assemble
 * their full URI when asked. Layer names are encoded as path segments and subscription ids as
 * query values, so special characters in them do not change the shape of the URI.
 */
#include "platform/data/client/service/stream/StreamEndpoints.h"

#include <boost/json.hpp>
#include <boost/url.hpp>
#include <stdexcept>
#include <string>

#include "base/json/JsonWriter.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/UriUtils.h"

namespace ostrel::platform::data::client::service::stream {

// The path and query read the fields, not the parameters, which have already been moved from. This
// relies on the fields being declared before path_ and query_.
Subscribe::Subscribe(std::string layer, std::string groupId, std::string autoOffsetReset, std::string consumerId)
    : layer_(std::move(layer)),
      groupId_(std::move(groupId)),
      autoOffsetReset_(std::move(autoOffsetReset)),
      consumerId_(std::move(consumerId)),
      path_("/layers/" + UriUtils::pathSegment(layer_) + "/subscribe"),
      query_{{"mode", {"parallel"}}, {"consumerId", {consumerId_}}} {}

std::optional<HttpEntity> Subscribe::httpEntity() const {
    boost::json::object properties;
    properties["group.id"] = groupId_;
    properties["auto.offset.reset"] = autoOffsetReset_;
    boost::json::object body;
    body["kafkaConsumerProperties"] = std::move(properties);
    return HttpEntity{std::string("application/json"), base::json::writeCompactInOrder(body)};
}

std::set<int> Subscribe::retriableHttpStatusCodes() const {
    // A local set is extended, so the additional 412 applies to this request alone.
    auto codes = HttpUtils::RetriableHttpStatusCodes();
    codes.insert(412);
    return codes;
}

std::string Subscribe::toString() const {
    return "Subscribe(" + layer_ + "," + groupId_ + "," + autoOffsetReset_ + "," + consumerId_ + ")";
}

std::string StreamEndpoint::uri() const {
    std::string base = baseUrl();
    // Paths start with "/", so a trailing slash on the base would otherwise produce "//layers".
    if (!base.empty() && base.back() == '/') base.pop_back();
    std::string text = base + path();
    // Parsing requires an absolute URI; a base URL without a scheme fails here with the whole text
    // in the message.
    auto parsed = boost::urls::parse_absolute_uri(text);
    if (!parsed) throw std::invalid_argument("Illegal URI: " + text);
    std::string out(parsed->buffer());
    if (auto q = out.find_first_of("?#"); q != std::string::npos) out.erase(q);
    return out + "?subscriptionId=" + UriUtils::queryEncode(subscriptionId()) + "&mode=parallel";
}

// The suffix is appended unencoded, so it must be a ready path piece such as "/offsets".
NodeEndpoint::NodeEndpoint(std::string baseUrl, std::string layer, std::string subscriptionId, const char* suffix)
    : baseUrl_(std::move(baseUrl)),
      layer_(std::move(layer)),
      subscriptionId_(std::move(subscriptionId)),
      path_("/layers/" + UriUtils::pathSegment(layer_) + suffix) {}

std::string Commit::serializeOffsets(const CommitOffsets& offsets) {
    boost::json::array items;
    // The map iterates in ascending partition order: {0: 9, 3: 2} gives
    // {"offsets":[{"partition":0,"offset":9},{"partition":3,"offset":2}]}. An empty map gives an
    // empty array.
    for (const auto& [partition, offset] : offsets.toMap) {
        boost::json::object item;
        item["partition"] = partition;
        item["offset"] = offset;
        items.push_back(std::move(item));
    }
    boost::json::object body;
    body["offsets"] = std::move(items);
    return base::json::writeCompactInOrder(body);
}

}  // namespace ostrel::platform::data::client::service::stream
