#include "platform/cli/config/ProxyUtil.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "base/text/PercentEncoding.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli::config {

namespace {

std::optional<std::int32_t> parsePort(std::string_view text) {
    std::int32_t port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
    return port;
}

bool sameHost(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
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
        if (sameHost(entry.scope.host, host) && (!entry.scope.port || *entry.scope.port == port)) {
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
    std::string_view rest = url;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    std::int32_t defaultPort = 80;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        std::string name(rest.substr(0, scheme));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "https")
            defaultPort = 443;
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
    if (!rest.empty() && rest.front() == '[') {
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
    if (!portText.empty()) {
        auto port = parsePort(portText);
        if (!port) return fail("bad port \"" + std::string(portText) + "\"");
        proxy.port = *port;
    } else {
        proxy.port = defaultPort;
    }
    return proxy;
}

std::optional<Proxy> ProxyUtil::fromEnvironment() {
    for (const char* name : {"HTTPS_PROXY", "ALL_PROXY"}) {
        if (const char* value = nonEmptyEnv(name)) return fromUrl(value, name);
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
