#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/http/HttpClient.h"

namespace ostrel::platform::data::client {

// The proxy of the data client's requests: the one proxy settings type of base::http.
using ProxySettings = base::http::ProxySettings;

// "ProxySettings(host,port,Some(ProxyCredentials(user,****)))" or "ProxySettings(host,port,None)": the password is
// masked.
std::string toString(const ProxySettings& settings);

// Proxy settings with their checks: a host that is not empty and a port in 0-65535, both required.
class ProxySettingsBuilder {
public:
    ProxySettingsBuilder& withHost(const std::optional<std::string>& host);
    ProxySettingsBuilder& withPort(std::optional<std::int64_t> port);
    ProxySettingsBuilder& withCredentials(std::string username, std::string password);
    ProxySettings build() const;

private:
    std::optional<std::string> host_;
    std::optional<std::int32_t> port_;
    std::optional<std::string> username_;
    std::optional<std::string> password_;
};

}  // namespace ostrel::platform::data::client
