#include "platform/data/client/http/ProxySettings.h"

#include <stdexcept>

#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client {

std::string ProxySettings::toString() const {
    return "ProxySettings(" + host + "," + std::to_string(port) + "," +
           (credentials ? "Some(" + credentials->toString() + ")" : std::string("None")) + ")";
}

ProxySettings::Builder& ProxySettings::Builder::withHost(const std::optional<std::string>& host) {
    if (!host || host->empty()) throw std::invalid_argument("Host must not be empty");
    host_ = host;
    return *this;
}

ProxySettings::Builder& ProxySettings::Builder::withPort(std::optional<std::int64_t> port) {
    if (!port || *port < 0 || *port > 65535) throw std::invalid_argument("Port must be in range 0-65535");
    port_ = static_cast<std::int32_t>(*port);
    return *this;
}

ProxySettings::Builder& ProxySettings::Builder::withCredentials(ProxyCredentials credentials) {
    credentials_ = std::move(credentials);
    return *this;
}

ProxySettings ProxySettings::Builder::build() const {
    if (!host_) ExceptionUtils::requiredFieldError("host");
    if (!port_) ExceptionUtils::requiredFieldError("port");
    return {*host_, *port_, credentials_};
}

}  // namespace ostrel::platform::data::client
