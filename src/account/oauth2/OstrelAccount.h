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
#include "account/util/SettableSystemClock.h"
#include "base/http/Connection.h"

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

    static std::shared_ptr<TokenEndpoint> getTokenEndpoint(std::shared_ptr<base::runtime::Clock> clock,
                                                           std::shared_ptr<base::http::Connection> connection,
                                                           const ClientAuthorizationRequestProvider& provider,
                                                           std::shared_ptr<const RetryPolicy> retryPolicy);
    // On the provider's clock.
    static std::shared_ptr<TokenEndpoint> getTokenEndpoint(std::shared_ptr<base::http::Connection> connection,
                                                           const ClientAuthorizationRequestProvider& provider,
                                                           std::shared_ptr<const RetryPolicy> retryPolicy);
    // On the provider's clock, without retries.
    static std::shared_ptr<TokenEndpoint> getTokenEndpoint(std::shared_ptr<base::http::Connection> connection,
                                                           const ClientAuthorizationRequestProvider& provider);
    // The provider's clock, else a new SettableSystemClock.
    static std::shared_ptr<base::runtime::Clock> reuseClock(const ClientAuthorizationRequestProvider* provider);

    // A started refreshing provider holding a first token, judged and refreshed on `clock`. The scheduler is made
    // by getScheduledExecutorServiceSize1 on that clock unless one is given.
    static std::shared_ptr<RefreshableResponseProvider> getRefreshableClientTokenProvider(
        std::shared_ptr<base::runtime::Clock> clock, std::shared_ptr<const TokenEndpoint> tokenEndpoint,
        AccessTokenRequestSupplier requestSupplier, std::shared_ptr<base::runtime::Scheduler> scheduler = nullptr);
};

// The sign-in REST client: token requests (signed, sent as forms) and the service's time, over a connection. Answers
// are stamped with the clock's time; a 401 that reports clock skew is corrected once from the service's time when
// the clock is a SettableSystemClock and the URL ends with "/oauth2/token". A "file://" URL reads the token file.
class OstrelAccount::TokenEndpointImpl : public TokenEndpoint,
                                         public std::enable_shared_from_this<OstrelAccount::TokenEndpointImpl> {
public:
    TokenEndpointImpl(std::shared_ptr<base::runtime::Clock> clock, std::shared_ptr<base::http::Connection> connection,
                      const ClientAuthorizationRequestProvider& provider,
                      std::shared_ptr<const RetryPolicy> retryPolicy);

    std::shared_ptr<const AccessTokenResponse> requestToken(AccessTokenRequest& request) const override;
    std::unique_ptr<Fresh> requestAutoRefreshingToken(const AccessTokenRequest& request) const override;
    std::unique_ptr<Fresh> requestAutoRefreshingToken(AccessTokenRequestSupplier supplier) const override;

    const std::shared_ptr<base::runtime::Clock>& getClock() const { return clock_; }
    const std::optional<std::string>& getTimestampUrl() const { return timestampUrl_; }
    bool isCurrentTimeMillisSettable() const { return currentTimeMillisSettable_; }

private:
    std::shared_ptr<const AccessTokenResponse> requestTokenHttp(AccessTokenRequest& request, int fixBudget) const;
    std::shared_ptr<const AccessTokenResponse> requestTokenFromFile() const;
    std::int64_t getServerTimestamp() const;
    std::int64_t nowMillis() const;

    std::shared_ptr<base::runtime::Clock> clock_;
    std::optional<std::string> url_;
    std::shared_ptr<const HttpRequestAuthorizer> clientAuthorizer_;
    HttpMethods httpMethod_;
    std::optional<std::string> scope_;
    Client client_;
    NoAuthorizer noAuthorizer_;
    bool requestTokenFromFile_ = false;
    bool currentTimeMillisSettable_ = false;
    std::shared_ptr<SettableSystemClock> settableClock_;
    std::optional<std::string> timestampUrl_;
};

}  // namespace ostrel::account
