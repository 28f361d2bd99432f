#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"

namespace ostrel::platform::data::local::dataservice::server::token {

// The answer of the token endpoint: {"token": "<bearer token>"}.
struct TokenResponse {
    std::string token;
    std::string toJson() const;
};

// The token endpoint, mounted under /oauth: GET /oauth/ answers the bearer token with which the service reaches the
// platform, for the inspector that the service serves. When the service does not forward, every caller gets the
// placeholder "stub-access". A real token goes only to a caller on this machine that shows the service's per-run
// key: the request's Host must be 127.0.0.1, localhost or [::1] (with any port), and the header X-Oauth-Key must
// hold the key, else 403. The answers carry no cross-origin header and are not to be cached.
class TokenServlet final : public BaseServlet {
public:
    static constexpr const char* StubToken = "stub-access";
    static constexpr const char* KeyHeader = "X-Oauth-Key";
    // The name under which the inspector's launch address carries the key.
    static constexpr const char* KeyParameter = "oauthKey";

    TokenServlet(std::shared_ptr<ApiAccess> tokenProvider, std::shared_ptr<const common::server::HostPolicy> hostPolicy,
                 std::string key);

    // The entry of this API, as LocalApis.cpp lists it; the key is processKey().
    static LocalApi api();

    // The key of this process's services: 32 random letters and digits, drawn once, kept among the log's secrets.
    static const std::string& processKey();
    // Whether a Host header names this machine by its loopback name or address.
    static bool isLoopbackHostHeader(const std::string& hostHeader);

    std::vector<std::string> allowedRequestHeaders() const override;

protected:
    void servletRoutes(base::httpserver::Routes& routes) override;

private:
    void token(base::httpserver::Exchange& exchange) const;

    std::shared_ptr<ApiAccess> tokenProvider_;
    std::string key_;
};

// The platform access could not give a token (missing or refused credentials): answered 500, the cause nested.
class TokenUnavailableException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ostrel::platform::data::local::dataservice::server::token
