#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/client/Client.h"
#include "account/oauth2/ClientAuthorizationRequestProvider.h"
#include "account/oauth2/TokenRecords.h"
#include "account/oauth2/retry/RetryPolicy.h"
#include "account/util/RefreshableResponseProvider.h"
#include "account/util/Serializer.h"

namespace ostrel::account {

using AccessTokenRequestSupplier = std::function<std::unique_ptr<AccessTokenRequest>()>;

// A token answer kept fresh; close stops refreshing.
class Fresh {
public:
    virtual ~Fresh() = default;
    virtual std::shared_ptr<const AccessTokenResponse> get() = 0;
    virtual void close() = 0;
};

class TokenEndpoint {
public:
    virtual ~TokenEndpoint() = default;
    virtual std::shared_ptr<const AccessTokenResponse> requestToken(AccessTokenRequest& request) const = 0;
    virtual std::unique_ptr<Fresh> requestAutoRefreshingToken(const AccessTokenRequest& request) const = 0;
    virtual std::unique_ptr<Fresh> requestAutoRefreshingToken(AccessTokenRequestSupplier supplier) const = 0;
};

class OstrelAccount {
public:
    class TokenEndpointImpl;

    static std::shared_ptr<TokenEndpoint> getTokenEndpoint(std::shared_ptr<Clock> clock,
                                                           std::shared_ptr<HttpProvider> httpProvider,
                                                           const ClientAuthorizationRequestProvider& provider,
                                                           std::shared_ptr<const Serializer> serializer,
                                                           std::shared_ptr<const RetryPolicy> retryPolicy);
    static std::shared_ptr<TokenEndpoint> getTokenEndpoint(std::shared_ptr<HttpProvider> httpProvider,
                                                           const ClientAuthorizationRequestProvider& provider,
                                                           std::shared_ptr<const Serializer> serializer,
                                                           std::shared_ptr<const RetryPolicy> retryPolicy);
    static std::shared_ptr<TokenEndpoint> getTokenEndpoint(std::shared_ptr<HttpProvider> httpProvider,
                                                           const ClientAuthorizationRequestProvider& provider);
    static std::shared_ptr<Clock> reuseClock(const ClientAuthorizationRequestProvider* provider);

    // A started refreshing provider holding a first token. The scheduler is made by
    // getScheduledExecutorServiceSize1 unless one is given (tests give their own).
    static std::shared_ptr<RefreshableResponseProvider> getRefreshableClientTokenProvider(
        std::shared_ptr<Clock> clock, std::shared_ptr<const TokenEndpoint> tokenEndpoint,
        AccessTokenRequestSupplier requestSupplier, std::shared_ptr<Scheduler> scheduler = nullptr);
};

class OstrelAccount::TokenEndpointImpl : public TokenEndpoint,
                                         public std::enable_shared_from_this<OstrelAccount::TokenEndpointImpl> {
public:
    TokenEndpointImpl(std::shared_ptr<Clock> clock, std::shared_ptr<HttpProvider> httpProvider,
                      const ClientAuthorizationRequestProvider& provider, std::shared_ptr<const Serializer> serializer,
                      std::shared_ptr<const RetryPolicy> retryPolicy);

    std::shared_ptr<const AccessTokenResponse> requestToken(AccessTokenRequest& request) const override;
    std::unique_ptr<Fresh> requestAutoRefreshingToken(const AccessTokenRequest& request) const override;
    std::unique_ptr<Fresh> requestAutoRefreshingToken(AccessTokenRequestSupplier supplier) const override;

    const std::shared_ptr<Clock>& getClock() const { return clock_; }
    const std::optional<std::string>& getTimestampUrl() const { return timestampUrl_; }
    bool isCurrentTimeMillisSettable() const { return currentTimeMillisSettable_; }

private:
    std::shared_ptr<const AccessTokenResponse> requestTokenHttp(AccessTokenRequest& request, int fixBudget) const;
    std::shared_ptr<const AccessTokenResponse> requestTokenFromFile() const;
    std::int64_t getServerTimestamp() const;

    std::shared_ptr<Clock> clock_;
    std::optional<std::string> url_;
    std::shared_ptr<const HttpRequestAuthorizer> clientAuthorizer_;
    HttpMethods httpMethod_;
    std::optional<std::string> scope_;
    std::shared_ptr<HttpProvider> httpProvider_;
    std::shared_ptr<const Serializer> serializer_;
    Client client_;
    NoAuthorizer noAuthorizer_;
    bool requestTokenFromFile_ = false;
    bool currentTimeMillisSettable_ = false;
    std::shared_ptr<SettableClock> settableClock_;
    std::optional<std::string> timestampUrl_;
};

}  // namespace ostrel::account
