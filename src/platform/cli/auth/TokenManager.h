#pragma once

#include <memory>
#include <optional>

#include "account/auth/OAuth1ClientCredentialsProvider.h"
#include "account/util/SettableSystemClock.h"
#include "base/http/Connection.h"
#include "platform/cli/ExecutionContextTypes.h"
#include "platform/cli/config/Proxy.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::auth {

// Signs the command line in with the run's app credentials, through the run's proxy when it has one.
class TokenManager {
public:
    static constexpr const char* UNABLE_TO_AUTHENTICATE = "Unable to authenticate with these access ID and secret keys";

    // Fails at once when the credentials lack the endpoint URL, the access key id or the secret.
    TokenManager(const credentials::Credentials& credentials, std::optional<config::Proxy> proxy);

    // A new token. The refresher started for it is stopped once the first answer is in; a caller that needs a newer
    // token asks again.
    Token getAccessToken() const;
    // The connection of the token requests: the sign-in client's settings with 5 s to connect and 60 s without data,
    // through the run's proxy when it has one (with the credentials its store holds for it). A proxy without a host
    // or a port fails (std::invalid_argument).
    std::shared_ptr<base::http::Connection> getConnection() const;

    const account::OAuth1ClientCredentialsProvider& credentialsProvider() const { return *oAuth1ClientCredentials_; }

private:
    std::shared_ptr<account::SettableSystemClock> clock_;
    std::shared_ptr<account::OAuth1ClientCredentialsProvider> oAuth1ClientCredentials_;
    std::optional<config::Proxy> proxy_;
};

}  // namespace ostrel::platform::cli::auth
