#include "platform/cli/auth/TokenManager.h"

#include "account/http/platform/PlatformHttpClientProvider.h"
#include "account/oauth2/OstrelAccount.h"
#include "platform/cli/auth/ProxyHttpClientProvider.h"

namespace ostrel::platform::cli::auth {

namespace {
std::optional<std::string> present(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

TokenManager::TokenManager(const credentials::Credentials& credentials, std::optional<config::Proxy> proxy)
    : oAuth1ClientCredentials_(std::make_shared<account::OAuth1ClientCredentialsProvider>(
          std::make_shared<account::SettableSystemClock>(), present(credentials.endpointUrl),
          present(credentials.accessKey), present(credentials.secretKey), credentials.scope)),
      proxy_(std::move(proxy)) {}

std::shared_ptr<account::HttpProvider> TokenManager::getHttpProvider() const {
    constexpr int kConnect = 5000;
    constexpr int kSocket = 60000;
    if (proxy_) {
        return ProxyHttpClientProvider::builder()
            .setConnectionTimeoutInMs(kConnect)
            .setRequestTimeoutInMs(kSocket)
            .build(true, config::ProxyUtil::getCredentialsProvider(*proxy_), proxy_);
    }
    return account::PlatformHttpClientProvider::builder()
        .setConnectionTimeoutInMs(kConnect)
        .setRequestTimeoutInMs(kSocket)
        .build();
}

Token TokenManager::getAccessToken() const {
    std::shared_ptr<account::HttpProvider> httpProvider;
    try {
        httpProvider = getHttpProvider();
        auto endpoint = account::OstrelAccount::getTokenEndpoint(httpProvider, *oAuth1ClientCredentials_);
        auto clock = oAuth1ClientCredentials_->getClock();
        auto refreshing = account::OstrelAccount::getRefreshableClientTokenProvider(clock, endpoint, [] {
            return std::unique_ptr<account::AccessTokenRequest>(new account::ClientCredentialsGrantRequest());
        });
        auto first = std::dynamic_pointer_cast<const account::AccessTokenResponse>(refreshing->getUnexpiredResponse());
        refreshing->shutdown();
        httpProvider->close();
        auto start = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(first->getStartTimeMilliseconds().value_or(0)));
        return Token{first->getAccessToken().value_or(""),
                     start + std::chrono::seconds(first->getExpiresIn().value_or(0))};
    } catch (const std::exception&) {
        if (httpProvider) httpProvider->close();
        std::throw_with_nested(std::runtime_error(UNABLE_TO_AUTHENTICATE));
    }
}

}  // namespace ostrel::platform::cli::auth
