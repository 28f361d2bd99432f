#include "platform/cli/auth/TokenManager.h"

#include "account/oauth2/OstrelAccount.h"
#include "platform/cli/config/ProxyUtil.h"

namespace ostrel::platform::cli::auth {

namespace {
std::optional<std::string> present(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

TokenManager::TokenManager(const credentials::Credentials& credentials, std::optional<config::Proxy> proxy)
    : clock_(std::make_shared<account::SettableSystemClock>()),
      oAuth1ClientCredentials_(std::make_shared<account::OAuth1ClientCredentialsProvider>(
          clock_, present(credentials.endpointUrl), present(credentials.accessKey), present(credentials.secretKey),
          credentials.scope)),
      proxy_(std::move(proxy)) {}

std::shared_ptr<base::http::Connection> TokenManager::getConnection() const {
    base::http::ClientSettings settings = account::Client::defaultClientSettings();
    settings.connectTimeout = std::chrono::milliseconds(5000);
    settings.inactivityTimeout = std::chrono::milliseconds(60000);
    if (proxy_) {
        settings.proxy =
            config::ProxyUtil::toProxySettings(*proxy_, config::ProxyUtil::getCredentialsProvider(*proxy_));
        // The proxy password goes out only when the proxy asks for it.
        settings.proxyCredentialsOnChallenge = true;
    }
    return std::make_shared<base::http::HttpConnection>(std::move(settings));
}

Token TokenManager::getAccessToken() const {
    try {
        auto endpoint = account::OstrelAccount::getTokenEndpoint(getConnection(), *oAuth1ClientCredentials_);
        auto refreshing = account::OstrelAccount::getRefreshableClientTokenProvider(clock_, endpoint, [] {
            return std::unique_ptr<account::AccessTokenRequest>(new account::ClientCredentialsGrantRequest());
        });
        auto first = std::dynamic_pointer_cast<const account::AccessTokenResponse>(refreshing->getUnexpiredResponse());
        refreshing->shutdown();
        // The answer is stamped with the corrected time; the token's expiry is told in the local one.
        auto start = clock_->toLocal(
            base::runtime::WallTime(std::chrono::milliseconds(first->getStartTimeMilliseconds().value_or(0))));
        return Token{first->getAccessToken().value_or(""),
                     std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                         start + std::chrono::seconds(first->getExpiresIn().value_or(0)))};
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error(UNABLE_TO_AUTHENTICATE));
    }
}

}  // namespace ostrel::platform::cli::auth
