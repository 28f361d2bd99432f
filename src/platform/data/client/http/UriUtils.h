#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::platform::data::client {

namespace UriUtils {

// One value (a resource name, an id, a token) as a single path segment: percent-encoded, with ":" kept; "/", "?",
// "#" and "%" never pass unencoded. The segments "." and ".." and the empty value are refused with
// std::invalid_argument, so a value can never walk the path.
std::string pathSegment(std::string_view value);

// The usual query encoding of one name or value (unreserved characters stay, the rest is percent-encoded).
std::string queryEncode(std::string_view text);

// Whether a link taken from a server answer may be followed with the caller's bearer token: it must be an
// absolute http(s) URL at the origin (scheme, host, effective port) of `apiBaseUrl`, the looked-up base URL of the
// API that gave it, and use https, or http on a loopback host. Every client that follows links asks this.
bool isTrustedLink(std::string_view link, std::string_view apiBaseUrl);
// Whether a stream node that the stream API assigned may serve the subscription, with the caller's bearer token:
// an absolute http(s) URL on the host of `streamBaseUrl` (any port), using https, or http on a loopback host.
bool isTrustedNode(std::string_view nodeBaseUrl, std::string_view streamBaseUrl);

struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};
// The origin of an absolute http(s) URL (scheme and host in lower case, the port made explicit); std::invalid_argument
// when the text is not one.
Origin originOf(std::string_view url);
bool isLoopbackHost(std::string_view host);

}  // namespace UriUtils

}  // namespace ostrel::platform::data::client
