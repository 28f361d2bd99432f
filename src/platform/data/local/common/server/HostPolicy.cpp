/*
 * Decides which host names a request may use, by reducing each value to a bare lower-case name and
 * comparing it with the known ones. The constructors and the late lookup pass their hosts through
 * the same reduction as the incoming values, so plain string equality is enough. Host headers and
 * origins both end in one name check, which tries loopback first, then the fixed hosts, then the
 * late ones.
 */
#include "platform/data/local/common/server/HostPolicy.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/text/Text.h"

namespace ostrel::platform::data::local::common::server {

using base::text::toLower;

HostPolicy::HostPolicy(std::string configuredHost, std::vector<std::string> moreHosts)
    : HostPolicy(std::move(configuredHost), std::move(moreHosts), nullptr) {}

HostPolicy::HostPolicy(std::string configuredHost, std::vector<std::string> moreHosts, LateHosts lateHosts)
    : lateHostsOf_(std::move(lateHosts)) {
    // The wildcard address and an empty host name no particular machine, so neither becomes an
    // accepted name.
    if (configuredHost != "0.0.0.0" && !configuredHost.empty()) hosts_.push_back(hostOf(configuredHost));
    for (const auto& host : moreHosts) {
        if (!host.empty() && host != "0.0.0.0") hosts_.push_back(hostOf(host));
    }
}

const std::vector<std::string>& HostPolicy::lateHosts() const {
    // Concurrent first callers wait here for one lookup; afterwards the list never changes, so the
    // returned reference can be read without a lock. If the lookup throws, the flag stays unset
    // and the next call tries again.
    std::call_once(lateOnce_, [this] {
        if (!lateHostsOf_) return;
        for (const auto& host : lateHostsOf_()) {
            if (!host.empty() && host != "0.0.0.0") late_.push_back(hostOf(host));
        }
    });
    return late_;
}

std::string HostPolicy::hostOf(std::string_view value) {
    if (!value.empty() && value.front() == '[') {
        const auto close = value.find(']');
        // "[::1]:80" has its bracket at index 4 and gives "::1"; without a closing bracket the
        // whole rest is taken.
        return toLower(value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    const auto colon = value.find(':');
    // Only a single colon marks a port: "localhost:8080" gives "localhost", while a bare "::1"
    // stays whole.
    if (colon != std::string_view::npos && value.find(':', colon + 1) == std::string_view::npos) {
        value = value.substr(0, colon);
    }
    return toLower(value);
}

bool HostPolicy::isLoopback(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string lower = toLower(host);
    if (lower == "localhost" || lower == "::1" || lower == "0:0:0:0:0:0:0:1") return true;
    // 127.0.0.0/8 in dotted form.
    if (!lower.starts_with("127.")) return false;
    int parts = 2;  // "127" and the part being read
    int digits = 0;
    for (std::size_t i = 4; i < lower.size(); ++i) {
        if (lower[i] == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(lower[i])) && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 4 && digits > 0;
}

bool HostPolicy::allowsName(const std::string& name) const {
    if (isLoopback(name)) return true;
    if (std::find(hosts_.begin(), hosts_.end(), name) != hosts_.end()) return true;
    // Comes last because it may trigger the lookup.
    const auto& late = lateHosts();
    return std::find(late.begin(), late.end(), name) != late.end();
}

bool HostPolicy::allowsHost(std::string_view hostHeader) const {
    if (hostHeader.empty()) return true;
    return allowsName(hostOf(hostHeader));
}

bool HostPolicy::isOwnOrigin(std::string_view origin, int port) const {
    constexpr std::string_view SCHEME = "http://";
    if (!base::text::startsWithIgnoreCase(origin, SCHEME)) return false;
    const auto authority = origin.substr(SCHEME.size());
    if (authority.find('/') != std::string_view::npos) return false;
    const auto suffix = ":" + std::to_string(port);
    // The host must be non-empty, which also makes front() below valid.
    if (authority.size() <= suffix.size() || !authority.ends_with(suffix)) return false;
    const auto host = authority.substr(0, authority.size() - suffix.size());
    // hostOf would cut "a:1" down to "a", so an unbracketed host with a colon left is refused
    // first.
    if (host.find(':') != std::string_view::npos && host.front() != '[') return false;
    return allowsName(hostOf(host));
}

}  // namespace ostrel::platform::data::local::common::server
