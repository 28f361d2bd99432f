#include "account/oauth2/OstrelAccessTokenProvider.h"

#include "account/auth/provider/ClientAuthorizationProviderChain.h"

namespace ostrel::account {

std::unique_ptr<OstrelAccessTokenProvider> OstrelAccessTokenProvider::Builder::build() const {
    auto requestProvider = clientAuthorizationRequestProvider_;
    if (!requestProvider) {
        requestProvider = ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(
            std::make_shared<SettableSystemClock>());
    }
    auto connection = connection_;
    if (!connection) connection = std::make_shared<base::http::HttpConnection>(Client::defaultClientSettings());
    return std::make_unique<OstrelAccessTokenProvider>(requestProvider, connection, false,
                                                       std::make_shared<NoRetryPolicy>());
}

OstrelAccessTokenProvider::OstrelAccessTokenProvider(
    std::shared_ptr<ClientAuthorizationRequestProvider> requestProvider,
    std::shared_ptr<base::http::Connection> connection, bool alwaysRequestNewToken,
    std::shared_ptr<const RetryPolicy> retryPolicy)
    : requestProvider_(std::move(requestProvider)) {
    tokenEndpoint_ = OstrelAccount::getTokenEndpoint(std::move(connection), *requestProvider_, std::move(retryPolicy));
    auto provider = requestProvider_;
    accessTokenRequestSupplier_ = [provider] { return provider->getNewAccessTokenRequest(); };
    if (!alwaysRequestNewToken) fresh_ = tokenEndpoint_->requestAutoRefreshingToken(accessTokenRequestSupplier_);
}

OstrelAccessTokenProvider::~OstrelAccessTokenProvider() {
    try {
        close();
    } catch (...) {
    }
}

std::shared_ptr<const AccessTokenResponse> OstrelAccessTokenProvider::getAccessTokenResponse() {
    if (fresh_) return fresh_->get();
    auto request = accessTokenRequestSupplier_();
    return tokenEndpoint_->requestToken(*request);
}

std::string OstrelAccessTokenProvider::get() {
    return getAccessTokenResponse()->getAccessToken().value_or("");
}

void OstrelAccessTokenProvider::close() {
    if (fresh_) fresh_->close();
}

}  // namespace ostrel::account
