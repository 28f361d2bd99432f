/*
 * Declares a provider that keeps everything needed to ask for an access token and hands it out
 * through const getters. Construction either yields a complete object or throws; afterwards only
 * getNewAccessTokenRequest creates something new per call.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/auth/OAuth1Signer.h"
#include "account/oauth2/ClientAuthorizationRequestProvider.h"

namespace ostrel::account {

// App credentials: the token endpoint URL, the scope and an HMAC-SHA256 signer holding the access key id and secret.
class OAuth1ClientCredentialsProvider : public ClientCredentialsProvider {
public:
    // Throws NullValueException for a null clock or an absent URL, key id or secret. The scope may
    // be absent.
    OAuth1ClientCredentialsProvider(std::shared_ptr<base::runtime::Clock> clock,
                                    std::optional<std::string> tokenEndpointUrl, std::optional<std::string> accessKeyId,
                                    std::optional<std::string> accessKeySecret, std::optional<std::string> scope);
    // With a new SettableSystemClock.
    OAuth1ClientCredentialsProvider(std::optional<std::string> tokenEndpointUrl, std::optional<std::string> accessKeyId,
                                    std::optional<std::string> accessKeySecret, std::optional<std::string> scope);

    // Shares ownership, so a signer obtained here outlives the provider if the caller keeps it.
    std::shared_ptr<const HttpRequestAuthorizer> getClientAuthorizer() const override { return oauth1Signer_; }
    std::shared_ptr<base::runtime::Clock> getClock() const override { return clock_; }
    HttpMethods getHttpMethod() const override { return HttpMethods::POST; }
    std::unique_ptr<AccessTokenRequest> getNewAccessTokenRequest() const override;
    std::optional<std::string> getScope() const override { return scope_; }
    std::optional<std::string> getTokenEndpointUrl() const override { return tokenEndpointUrl_; }

private:
    std::shared_ptr<base::runtime::Clock> clock_;
    // A plain string, since construction fails without a URL; the getter's optional is therefore
    // always filled.
    std::string tokenEndpointUrl_;
    std::shared_ptr<const OAuth1Signer> oauth1Signer_;
    // Absent means no scope was configured, and is passed on as such to each request.
    std::optional<std::string> scope_;
};

}  // namespace ostrel::account
