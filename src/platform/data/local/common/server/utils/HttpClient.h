#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/http/HttpClient.h"

namespace ostrel::platform::data::local::common::server::utils {

// An HTTP proxy, given by host and port.
struct ProxyAddress {
    std::string host;
    int port = 0;
    bool operator==(const ProxyAddress&) const = default;
};

// The user name and password for a proxy.
struct ProxyUserPassword {
    std::string username;
    std::string password;
    bool operator==(const ProxyUserPassword&) const = default;
};

// What an owner of a remote HTTP client states about its proxy.
class HttpProxy {
public:
    virtual ~HttpProxy() = default;
    // Absent: no proxy is set on the client.
    virtual std::optional<ProxyAddress> proxy() const = 0;
    // Absent: a proxy's demand for authentication is not answered.
    virtual std::optional<ProxyUserPassword> proxyCredentials() const = 0;
};

// The owner's HTTP client for the cloud platform, built on first use from the owner's proxy and kept for the
// owner's life; each owner has its own. HTTP/1.1 only, 1 minute to connect, 50 seconds at most without data,
// redirects followed to https addresses only (credentials headers dropped when the origin changes), answers passed
// on as sent (not decompressed), and the proxy credentials sent as Basic credentials once the proxy asks for them.
class HttpClient : public virtual HttpProxy {
public:
    static constexpr std::chrono::seconds ConnectTimeout{60};
    static constexpr std::chrono::seconds ReadTimeout{50};

    std::shared_ptr<const base::http::HttpClient> httpClient() const;

    // The settings the client of that owner is built with.
    static base::http::ClientSettings clientSettings(const HttpProxy& owner);

private:
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const base::http::HttpClient> client_;
};

}  // namespace ostrel::platform::data::local::common::server::utils
