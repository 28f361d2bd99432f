#pragma once

#include <optional>
#include <string>
#include <variant>

#include "base/config/Config.h"

namespace ostrel::platform::data::client {

// Account credentials: tokens are requested from the account service and refreshed.
struct OstrelAccountRequestSignerSettings {
    std::string ostrelClientId;
    std::string ostrelAccessKeyId;
    std::string ostrelAccessKeySecret;
    std::optional<std::string> ostrelTokenEndpointUrl;
    std::optional<std::string> ostrelTokenScope;

    static constexpr const char* clientIdKey = "ostrel.client.id";
    static constexpr const char* accessKeyIdKey = "ostrel.access.key.id";
    static constexpr const char* accessSecretKey = "ostrel.access.key.secret";
    static constexpr const char* urlEndPointKey = "ostrel.token.endpoint.url";
    static constexpr const char* scopeKey = "ostrel.token.scope";

    // Reads the five keys; the first three are required (the reader's failure when missing).
    static OstrelAccountRequestSignerSettings fromConfig(const base::config::Config& config);

    bool operator==(const OstrelAccountRequestSignerSettings&) const = default;
    // The secret is masked.
    std::string toString() const;

    class Builder {
    public:
        Builder& withOstrelTokenEndpointUrl(const std::string* value);
        Builder& withOstrelClientId(const std::string* value);
        Builder& withOstrelAccessKeyId(const std::string* value);
        Builder& withOstrelAccessKeySecret(const std::string* value);
        Builder& withOstrelTokenScope(const std::string* value);
        Builder& withOstrelTokenEndpointUrl(const std::string& v) { return withOstrelTokenEndpointUrl(&v); }
        Builder& withOstrelClientId(const std::string& v) { return withOstrelClientId(&v); }
        Builder& withOstrelAccessKeyId(const std::string& v) { return withOstrelAccessKeyId(&v); }
        Builder& withOstrelAccessKeySecret(const std::string& v) { return withOstrelAccessKeySecret(&v); }
        Builder& withOstrelTokenScope(const std::string& v) { return withOstrelTokenScope(&v); }
        OstrelAccountRequestSignerSettings build() const;

    private:
        std::optional<std::string> url_, clientId_, keyId_, secret_, scope_;
    };
};

// One fixed bearer token, used unchanged.
struct OstrelTokenRequestSignerSettings {
    std::string ostrelToken;
    bool operator==(const OstrelTokenRequestSignerSettings&) const = default;
    // The token is masked.
    std::string toString() const;
};

// The path of a run-as token file, read again and again.
struct RefreshingOstrelTokenRequestSignerSettings {
    std::string ostrelTokenPath;
    bool operator==(const RefreshingOstrelTokenRequestSignerSettings&) const = default;
    std::string toString() const;
};

using RequestSignerSettings = std::variant<OstrelAccountRequestSignerSettings, OstrelTokenRequestSignerSettings,
                                           RefreshingOstrelTokenRequestSignerSettings>;

std::string toString(const RequestSignerSettings& s);
std::size_t hashOf(const RequestSignerSettings& s);

// Shows an optional field as "None" or "Some(value)".
std::string optionalText(const std::optional<std::string>& v);

}  // namespace ostrel::platform::data::client
