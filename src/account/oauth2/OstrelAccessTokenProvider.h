#pragma once

#include <memory>
#include <string>

#include "account/oauth2/OstrelAccount.h"

namespace ostrel::account {

class AccessTokenSupplier {
public:
    virtual ~AccessTokenSupplier() = default;
    virtual std::string get() = 0;
};

class AccessTokenProvider {
public:
    virtual ~AccessTokenProvider() = default;
    [[deprecated("use get")]] virtual std::string getAccessToken() = 0;
};

// The ready-made token source: a request provider and a connection in, a fresh token out.
class OstrelAccessTokenProvider : public AccessTokenSupplier, public AccessTokenProvider {
public:
    class Builder {
    public:
        Builder& setClientAuthorizationRequestProvider(std::shared_ptr<ClientAuthorizationRequestProvider> provider) {
            clientAuthorizationRequestProvider_ = std::move(provider);
            return *this;
        }
        Builder& setConnection(std::shared_ptr<base::http::Connection> connection) {
            connection_ = std::move(connection);
            return *this;
        }
        // Without a request provider: the default chain on a new SettableSystemClock; without a connection: one with
        // the sign-in client's default settings.
        std::unique_ptr<OstrelAccessTokenProvider> build() const;

    private:
        std::shared_ptr<ClientAuthorizationRequestProvider> clientAuthorizationRequestProvider_;
        std::shared_ptr<base::http::Connection> connection_;
    };

    static Builder builder() { return Builder(); }

    OstrelAccessTokenProvider(std::shared_ptr<ClientAuthorizationRequestProvider> requestProvider,
                              std::shared_ptr<base::http::Connection> connection, bool alwaysRequestNewToken,
                              std::shared_ptr<const RetryPolicy> retryPolicy);
    ~OstrelAccessTokenProvider() override;

    std::shared_ptr<const AccessTokenResponse> getAccessTokenResponse();
    std::string get() override;
    std::string getAccessToken() override { return get(); }
    void close();

private:
    std::shared_ptr<TokenEndpoint> tokenEndpoint_;
    AccessTokenRequestSupplier accessTokenRequestSupplier_;
    std::unique_ptr<Fresh> fresh_;
    std::shared_ptr<ClientAuthorizationRequestProvider> requestProvider_;
};

}  // namespace ostrel::account
