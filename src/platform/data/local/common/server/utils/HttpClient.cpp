/*
 * Combines fixed limits with the proxy its owner reports into client settings, and builds the
 * owner's one client from them under a lock.
 */
#include "platform/data/local/common/server/utils/HttpClient.h"

namespace ostrel::platform::data::local::common::server::utils {

base::http::ClientSettings HttpClient::clientSettings(const HttpProxy& owner) {
    base::http::ClientSettings settings;
    settings.inactivityTimeout = ReadTimeout;
    settings.connectTimeout = ConnectTimeout;
    settings.http11Only = true;
    settings.followRedirects = true;
    settings.httpsRedirectsOnly = true;
    settings.decompress = false;
    if (const auto proxy = owner.proxy()) {
        base::http::ProxySettings proxySettings;
        proxySettings.host = proxy->host;
        proxySettings.port = proxy->port;
        // Credentials are asked for only when there is a proxy.
        if (const auto credentials = owner.proxyCredentials()) {
            proxySettings.username = credentials->username;
            proxySettings.password = credentials->password;
            settings.proxyCredentialsOnChallenge = true;
        }
        settings.proxy = std::move(proxySettings);
    }
    return settings;
}

std::shared_ptr<const base::http::HttpClient> HttpClient::httpClient() const {
    std::lock_guard lock(mutex_);
    // Building under the lock gives concurrent first callers the same client. The proxy is read
    // just this once, so a later change of it does not reach the client.
    if (!client_) client_ = std::make_shared<const base::http::HttpClient>(clientSettings(*this));
    return client_;
}

}  // namespace ostrel::platform::data::local::common::server::utils
