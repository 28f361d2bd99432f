#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/config/Proxy.h"

namespace ostrel::platform::cli::config {

// Where proxy credentials apply: a host and port (no port: any port of the host).
struct ProxyAuthScope {
    std::string host;
    std::optional<std::int32_t> port;
    bool operator==(const ProxyAuthScope&) const = default;
};

// The proxy-authentication credentials handed to the HTTP client. The text form masks the passwords.
class ProxyCredentialsStore {
public:
    struct Entry {
        ProxyAuthScope scope;
        std::string username;
        std::string password;
    };

    void setCredentials(ProxyAuthScope scope, std::string username, std::string password);
    // The credentials for a host and port, none when the store holds none for them.
    std::optional<Entry> getCredentials(const std::string& host, std::int32_t port) const;
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::string toString() const;

private:
    std::vector<Entry> entries_;
};

std::ostream& operator<<(std::ostream& out, const ProxyCredentialsStore& store);

class ProxyUtil {
public:
    // A new store holding the proxy's user name and password for its host and port when both are present;
    // otherwise empty. Sends nothing, never fails.
    static ProxyCredentialsStore getCredentialsProvider(const Proxy& proxy);

    // A proxy URL "http://[user[:password]@]host[:port][/]" (the scheme may be left out); user and password are
    // percent-decoded; the port defaults to 80 for http and 443 for https. A malformed URL fails with a
    // ConfigFileException naming `source` (never the password).
    static Proxy fromUrl(const std::string& url, const std::string& source);
    // HTTPS_PROXY, else ALL_PROXY, else none (empty values count as unset).
    static std::optional<Proxy> fromEnvironment(const EnvironmentVariables& environment);

    // The settings of the HTTP client for a proxy; fails when the host or the port is missing.
    static ::base::http::ProxySettings toProxySettings(const Proxy& proxy, const ProxyCredentialsStore& store);
};

}  // namespace ostrel::platform::cli::config
