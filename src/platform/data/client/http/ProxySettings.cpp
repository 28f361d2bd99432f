/*
 * Formats proxy settings as text and builds them through chained setters, where the host and port
 * checks run before anything is stored, so a rejected value leaves the builder's earlier one in
 * place.
 */
#include "platform/data/client/http/ProxySettings.h"

#include <stdexcept>

#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client {

std::string toString(const ProxySettings& settings) {
    // The username alone decides the form; a password set without one still prints None.
    std::string credentials = settings.username ? "Some(ProxyCredentials(" + *settings.username + ",****))" : "None";
    return "ProxySettings(" + settings.host + "," + std::to_string(settings.port) + "," + credentials + ")";
}

ProxySettingsBuilder& ProxySettingsBuilder::withHost(const std::optional<std::string>& host) {
    if (!host || host->empty()) throw std::invalid_argument("Host must not be empty");
    host_ = host;
    return *this;
}

ProxySettingsBuilder& ProxySettingsBuilder::withPort(std::optional<std::int64_t> port) {
    // Checked at 64 bits, before the narrowing below: 4294967376 is refused here, whereas cast
    // first it would become port 80.
    if (!port || *port < 0 || *port > 65535) throw std::invalid_argument("Port must be in range 0-65535");
    port_ = static_cast<std::int32_t>(*port);
    return *this;
}

ProxySettingsBuilder& ProxySettingsBuilder::withCredentials(std::string username, std::string password) {
    username_ = std::move(username);
    password_ = std::move(password);
    return *this;
}

ProxySettings ProxySettingsBuilder::build() const {
    // Only host and port are checked; credentials that were never set pass through as empty
    // optionals.
    if (!host_) ExceptionUtils::requiredFieldError("host");
    if (!port_) ExceptionUtils::requiredFieldError("port");
    return {*host_, *port_, username_, password_};
}

}  // namespace ostrel::platform::data::client
