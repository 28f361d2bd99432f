#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/client/HttpRequestAuthorizer.h"
#include "account/oauth2/TokenRecords.h"
#include "base/runtime/Clock.h"

namespace ostrel::account {

// What a token request needs: who signs it, the clock, the method, a new request body, the scope and the URL.
class ClientAuthorizationRequestProvider {
public:
    virtual ~ClientAuthorizationRequestProvider() = default;
    virtual std::shared_ptr<const HttpRequestAuthorizer> getClientAuthorizer() const = 0;
    virtual std::shared_ptr<base::runtime::Clock> getClock() const = 0;
    virtual HttpMethods getHttpMethod() const = 0;
    virtual std::unique_ptr<AccessTokenRequest> getNewAccessTokenRequest() const = 0;
    virtual std::optional<std::string> getScope() const = 0;
    virtual std::optional<std::string> getTokenEndpointUrl() const = 0;
    // The printed type name, "@" and a hexadecimal identity.
    virtual std::string toString() const;
};

class ClientCredentialsProvider : public ClientAuthorizationRequestProvider {};

}  // namespace ostrel::account
