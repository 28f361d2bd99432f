#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::data::local::common::server {

// The names by which clients may address the service: the loopback names and addresses, the configured host and
// the address that the service's URL shows. A request whose Host header names anything else is refused (a page
// that rebinds its own host name to 127.0.0.1 must not reach the service), and only the service's own origins
// are allowed cross-origin access.
class HostPolicy {
public:
    // More hosts found only when needed (a name lookup of the machine's own address, say).
    using LateHosts = std::function<std::vector<std::string>()>;

    explicit HostPolicy(std::string configuredHost, std::vector<std::string> moreHosts = {});
    // `lateHosts` is called once, at the first name that neither a loopback name nor the other hosts allow.
    HostPolicy(std::string configuredHost, std::vector<std::string> moreHosts, LateHosts lateHosts);

    // Whether the host of a Host header value ("127.0.0.1:8080", "[::1]:80", "localhost") may be served; a request
    // without Host header is served (it cannot come from a browser).
    bool allowsHost(std::string_view hostHeader) const;
    // Whether an Origin value is one of the service's own origins: "http://" + an allowed host + ":" + `port`.
    bool isOwnOrigin(std::string_view origin, int port) const;

    // Whether a host is a loopback name or address ("localhost", 127.0.0.0/8, "::1").
    static bool isLoopback(std::string_view host);
    // The host of a Host header value, without port and brackets, in lower case.
    static std::string hostOf(std::string_view hostHeader);

private:
    bool allowsName(const std::string& name) const;
    const std::vector<std::string>& lateHosts() const;

    std::vector<std::string> hosts_;
    LateHosts lateHostsOf_;
    mutable std::once_flag lateOnce_;
    mutable std::vector<std::string> late_;
};

}  // namespace ostrel::platform::data::local::common::server
