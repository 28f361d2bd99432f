/*
 * Builds encoded pieces of request URLs and decides whether a URL received from a server belongs
 * to a known base URL. Both link checks run each URL through originOf, which brings scheme, host
 * and port into one comparable form, so letter case or a left-out default port makes no
 * difference. A URL that cannot be parsed is an exception in originOf but a plain refusal in the
 * two checks.
 */
#include "platform/data/client/http/UriUtils.h"

#include <algorithm>
#include <boost/url.hpp>
#include <stdexcept>

#include "base/http/HttpClient.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"

namespace ostrel::platform::data::client {

std::string UriUtils::pathSegment(std::string_view value) {
    if (value.empty() || value == "." || value == "..") {
        throw std::invalid_argument("requirement failed: '" + std::string(value) + "' cannot be a path segment");
    }
    // Letters, digits, "-._~" and ":" stay as they are: such a segment (an id, a handle) is its own encoding.
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~' || c == ':';
    });
    if (plain) return std::string(value);
    // The encoder writes ":" as "%3A", which is put back below: "a b:c" is encoded as "a%20b%3Ac"
    // and leaves as "a%20b:c". After a match i moves on by 2 and the loop adds 1, so all three
    // characters are consumed.
    std::string encoded = base::http::encodePathSegment(value);
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded.compare(i, 3, "%3A") == 0) {
            out += ':';
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

std::string UriUtils::queryEncode(std::string_view text) {
    return base::text::percentEncode(text);
}

UriUtils::Origin UriUtils::originOf(std::string_view url) {
    auto parsed = boost::urls::parse_absolute_uri(url);
    if (!parsed) throw std::invalid_argument("not an absolute URL: " + std::string(url));
    Origin o;
    o.scheme = parsed->scheme();
    o.scheme = base::text::toLower(o.scheme);
    if (o.scheme != "http" && o.scheme != "https")
        throw std::invalid_argument("not an http(s) URL: " + std::string(url));
    o.host = parsed->host();
    o.host = base::text::toLower(o.host);
    if (o.host.empty()) throw std::invalid_argument("URL without host: " + std::string(url));
    o.port = parsed->has_port() && !parsed->port().empty() ? std::stoi(std::string(parsed->port()))
                                                           : (o.scheme == "https" ? 443 : 80);
    return o;
}

bool UriUtils::isLoopbackHost(std::string_view host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

bool UriUtils::isTrustedLink(std::string_view link, std::string_view apiBaseUrl) {
    try {
        auto to = originOf(link);
        auto api = originOf(apiBaseUrl);
        // Past this line both schemes are equal, so an http API on a host that is not loopback has
        // its links refused.
        if (!(to == api)) return false;
        return to.scheme == "https" || isLoopbackHost(to.host);
    } catch (const std::exception&) {
        return false;
    }
}

bool UriUtils::isTrustedNode(std::string_view nodeBaseUrl, std::string_view streamBaseUrl) {
    try {
        auto node = originOf(nodeBaseUrl);
        auto api = originOf(streamBaseUrl);
        if (node.host != api.host) return false;
        return node.scheme == "https" || isLoopbackHost(node.host);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ostrel::platform::data::client
