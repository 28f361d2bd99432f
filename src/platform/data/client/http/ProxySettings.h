#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::platform::data::client {

struct ProxyCredentials {
    std::string username;
    std::string password;
    bool operator==(const ProxyCredentials&) const = default;
    // The password is masked.
    std::string toString() const { return "ProxyCredentials(" + username + ",****)"; }
};

struct ProxySettings {
    std::string host;
    std::int32_t port = 0;
    std::optional<ProxyCredentials> credentials;
    bool operator==(const ProxySettings&) const = default;
    std::string toString() const;

    class Builder {
    public:
        Builder& withHost(const std::optional<std::string>& host);
        Builder& withPort(std::optional<std::int64_t> port);
        Builder& withCredentials(ProxyCredentials credentials);
        ProxySettings build() const;

    private:
        std::optional<std::string> host_;
        std::optional<std::int32_t> port_;
        std::optional<ProxyCredentials> credentials_;
    };
};

}  // namespace ostrel::platform::data::client
