#include "platform/cli/config/ProxyUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli::config {

namespace {

std::optional<std::int32_t> parsePort(std::string_view text) {
    std::int32_t port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
    return port;
}

// Letters, digits, "+", "-" and "." after a letter.
bool isSchemeName(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// A host as a URL may hold it: a name or IPv4 address of unreserved characters, "%" escapes and sub-delimiters,
// or an IPv6 address (given in brackets, held without them). Nothing else reaches the HTTP client's proxy URL.
bool isHostName(std::string_view host, bool bracketed) {
    const bool ipv6 = bracketed && host.find(':') != std::string_view::npos;
    if (bracketed != ipv6) return false;
    return std::all_of(host.begin(), host.end(), [&](char c) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '~' || c == '%')
            return true;
        return ipv6 ? c == ':' : std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
    });
}

}  // namespace

void ProxyCredentialsStore::setCredentials(ProxyAuthScope scope, std::string username, std::string password) {
    for (auto& entry : entries_) {
        if (entry.scope == scope) {
            entry.username = std::move(username);
            entry.password = std::move(password);
            return;
        }
    }
    entries_.push_back({std::move(scope), std::move(username), std::move(password)});
}

std::optional<ProxyCredentialsStore::Entry> ProxyCredentialsStore::getCredentials(const std::string& host,
                                                                                  std::int32_t port) const {
    for (const auto& entry : entries_) {
        if (base::text::equalsIgnoreCase(entry.scope.host, host) && (!entry.scope.port || *entry.scope.port == port)) {
            return entry;
        }
    }
    return std::nullopt;
}

std::string ProxyCredentialsStore::toString() const {
    std::string out = "ProxyCredentialsStore{";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        if (i > 0) out += ", ";
        out += e.scope.host + ":" + (e.scope.port ? std::to_string(*e.scope.port) : "*") + "=" + e.username + ":****";
    }
    return out + "}";
}

std::ostream& operator<<(std::ostream& out, const ProxyCredentialsStore& store) {
    return out << store.toString();
}

ProxyCredentialsStore ProxyUtil::getCredentialsProvider(const Proxy& proxy) {
    ProxyCredentialsStore store;
    if (proxy.username && proxy.password)
        store.setCredentials({proxy.host, proxy.port}, *proxy.username, *proxy.password);
    return store;
}

Proxy ProxyUtil::fromUrl(const std::string& url, const std::string& source) {
    auto fail = [&](const std::string& what) -> Proxy {
        throw ConfigFileException("Invalid proxy URL in " + source + ": " + what);
    };
    std::string_view rest = base::text::trim(url, " \t");
    std::int32_t defaultPort = 80;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        std::string name = base::text::toLower(rest.substr(0, scheme));
        if (name == "https")
            defaultPort = 443;
        else if (!isSchemeName(name))
            return fail("the text before \"://\" is not a scheme");  // it may hold a user name and password
        else if (name != "http")
            return fail("unsupported scheme \"" + name + "\"");
        rest.remove_prefix(scheme + 3);
    }
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        if (rest.substr(slash) != "/") return fail("a proxy URL has no path");
        rest = rest.substr(0, slash);
    }
    Proxy proxy;
    if (auto at = rest.rfind('@'); at != std::string_view::npos) {
        std::string_view userInfo = rest.substr(0, at);
        rest.remove_prefix(at + 1);
        std::string_view user = userInfo;
        std::optional<std::string_view> password;
        if (auto colon = userInfo.find(':'); colon != std::string_view::npos) {
            user = userInfo.substr(0, colon);
            password = userInfo.substr(colon + 1);
        }
        auto decodedUser = base::text::percentDecodeStrict(user);
        if (!decodedUser) return fail("bad percent-encoding in the user name");
        proxy.username = *decodedUser;
        if (password) {
            auto decodedPassword = base::text::percentDecodeStrict(*password);
            if (!decodedPassword) return fail("bad percent-encoding in the password");
            proxy.password = *decodedPassword;
        }
    }
    std::string_view portText;
    const bool bracketed = !rest.empty() && rest.front() == '[';
    if (bracketed) {
        auto close = rest.find(']');
        if (close == std::string_view::npos) return fail("unclosed '[' in the host");
        proxy.host = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return fail("unexpected text after the host");
            portText = rest.substr(1);
            if (portText.empty()) return fail("empty port");
        }
    } else if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        proxy.host = std::string(rest.substr(0, colon));
        portText = rest.substr(colon + 1);
        if (portText.empty()) return fail("empty port");
    } else {
        proxy.host = std::string(rest);
    }
    if (proxy.host.empty()) return fail("no host");
    if (!isHostName(proxy.host, bracketed)) return fail("\"" + proxy.host + "\" is not a host name or address");
    if (!portText.empty()) {
        auto port = parsePort(portText);
        if (!port) return fail("bad port \"" + std::string(portText) + "\"");
        proxy.port = *port;
    } else {
        proxy.port = defaultPort;
    }
    return proxy;
}

std::optional<Proxy> ProxyUtil::fromEnvironment(const EnvironmentVariables& environment) {
    for (const char* name : {"HTTPS_PROXY", "ALL_PROXY"}) {
        auto value = environment.get(name);
        if (value && !value->empty()) return fromUrl(*value, name);
    }
    return std::nullopt;
}

::base::http::ProxySettings ProxyUtil::toProxySettings(const Proxy& proxy, const ProxyCredentialsStore& store) {
    if (proxy.host.empty()) throw std::invalid_argument("The proxy host is missing");
    if (!proxy.port) throw std::invalid_argument("The proxy port is missing");
    ::base::http::ProxySettings settings;
    settings.host = proxy.host;
    settings.port = *proxy.port;
    if (auto entry = store.getCredentials(proxy.host, *proxy.port)) {
        settings.username = entry->username;
        settings.password = entry->password;
    }
    return settings;
}

}  // namespace ostrel::platform::cli::config
