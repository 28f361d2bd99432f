#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "base/config/Config.h"
#include "platform/cli/credentials/Environment.h"

namespace ostrel::platform::cli::credentials {

// The app credentials of a run. The text forms mask the access key secret.
class Credentials {
public:
    // Keys of the credentials file.
    static constexpr const char* ACCESS_KEY_ID = "ostrel.access.key.id";
    static constexpr const char* ACCESS_KEY_SECRET = "ostrel.access.key.secret";
    static constexpr const char* CLIENT_ID = "ostrel.client.id";
    static constexpr const char* USER_ID = "ostrel.user.id";
    static constexpr const char* TOKEN_ENDPOINT_URL = "ostrel.token.endpoint.url";
    static constexpr const char* TOKEN_SCOPE = "ostrel.token.scope";

    class CredentialsBuilder;

    std::string accessKey;
    std::string secretKey;
    std::string clientId;
    std::string endpointUrl;
    std::optional<std::string> userId;
    std::optional<std::string> scope;
    std::optional<Environment> environment;
    std::string apiLookupUrl;

    // A builder holding the members of these credentials.
    CredentialsBuilder toBuilder() const;

    // One "key=value" line per non-blank property, under the keys of the credentials file, joined by "\n". The
    // text holds the secret: hand it only to a child process's own environment, never log it.
    std::string toOstrelCredentialsString() const;
    // A description with the secret masked.
    std::string toString() const;

    // The environment and the lookup URL of a token endpoint URL; an unknown URL fails with the
    // ConfigFileException "Unknown token endpoint " + URL.
    static Environment getEnvironment(const std::string& tokenEndpointUrl);
    static std::string getApiLookupUrl(const std::string& tokenEndpointUrl);
    static Environment getEnvironment(const std::string& tokenEndpointUrl, const ::base::config::Config& config);
    static std::string getApiLookupUrl(const std::string& tokenEndpointUrl, const ::base::config::Config& config);

    bool operator==(const Credentials&) const = default;
};

// Builds Credentials; every member is unset at first.
class Credentials::CredentialsBuilder {
public:
    CredentialsBuilder& accessKey(std::string value);
    CredentialsBuilder& secretKey(std::string value);
    CredentialsBuilder& clientId(std::string value);
    CredentialsBuilder& endpointUrl(std::string value);
    CredentialsBuilder& userId(std::optional<std::string> value);
    CredentialsBuilder& scope(std::optional<std::string> value);
    CredentialsBuilder& environment(std::optional<Environment> value);
    CredentialsBuilder& apiLookupUrl(std::string value);
    Credentials build() const { return value_; }

private:
    Credentials value_;
};

std::ostream& operator<<(std::ostream& out, const Credentials& credentials);

}  // namespace ostrel::platform::cli::credentials
