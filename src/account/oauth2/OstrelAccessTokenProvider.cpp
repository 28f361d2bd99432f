#include "account/oauth2/OstrelAccessTokenProvider.h"

#include "account/auth/provider/ClientAuthorizationProviderChain.h"
#include "account/http/platform/PlatformHttpClientProvider.h"

namespace ostrel::account {

std::unique_ptr<OstrelAccessTokenProvider> OstrelAccessTokenProvider::Builder::build() const {
    auto requestProvider = clientAuthorizationRequestProvider_;
    if (!requestProvider) {
        requestProvider = ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(
            std::make_shared<SettableSystemClock>());
    }
    auto httpProvider = httpProvider_;
    bool doClose = false;
    if (!httpProvider) {
        httpProvider = PlatformHttpClientProvider::builder().build();
        doClose = true;
    }
    return std::make_unique<OstrelAccessTokenProvider>(std::make_shared<MappingJsonSerializer>(), requestProvider,
                                                       httpProvider, false, doClose, std::make_shared<NoRetryPolicy>());
}

OstrelAccessTokenProvider::OstrelAccessTokenProvider(
    std::shared_ptr<const Serializer> serializer, std::shared_ptr<ClientAuthorizationRequestProvider> requestProvider,
    std::shared_ptr<HttpProvider> httpProvider, bool alwaysRequestNewToken, bool doCloseHttpProvider,
    std::shared_ptr<const RetryPolicy> retryPolicy)
    : serializer_(std::move(serializer)),
      httpProvider_(std::move(httpProvider)),
      doCloseHttpProvider_(doCloseHttpProvider),
      requestProvider_(std::move(requestProvider)) {
    tokenEndpoint_ = OstrelAccount::getTokenEndpoint(httpProvider_, *requestProvider_, serializer_, retryPolicy);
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
    try {
        if (fresh_) fresh_->close();
    } catch (...) {
        if (doCloseHttpProvider_) httpProvider_->close();
        throw;
    }
    if (doCloseHttpProvider_) httpProvider_->close();
}

}  // namespace ostrel::account
