#include "platform/cli/credentials/Credentials.h"

#include <utility>
#include <vector>

#include "base/text/Text.h"
#include "platform/cli/credentials/TokenEndpoints.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli::credentials {

namespace {

TokenEndpoint known(const std::string& url, const std::optional<TokenEndpoint>& found) {
    if (!found) throw ConfigFileException("Unknown token endpoint " + url);
    return *found;
}

}  // namespace

using Builder = Credentials::CredentialsBuilder;

Builder& Builder::accessKey(std::string value) {
    value_.accessKey = std::move(value);
    return *this;
}
Builder& Builder::secretKey(std::string value) {
    value_.secretKey = std::move(value);
    return *this;
}
Builder& Builder::clientId(std::string value) {
    value_.clientId = std::move(value);
    return *this;
}
Builder& Builder::endpointUrl(std::string value) {
    value_.endpointUrl = std::move(value);
    return *this;
}
Builder& Builder::userId(std::optional<std::string> value) {
    value_.userId = std::move(value);
    return *this;
}
Builder& Builder::scope(std::optional<std::string> value) {
    value_.scope = std::move(value);
    return *this;
}
Builder& Builder::environment(std::optional<Environment> value) {
    value_.environment = value;
    return *this;
}
Builder& Builder::apiLookupUrl(std::string value) {
    value_.apiLookupUrl = std::move(value);
    return *this;
}

Builder Credentials::toBuilder() const {
    Builder builder;
    builder.accessKey(accessKey)
        .secretKey(secretKey)
        .clientId(clientId)
        .endpointUrl(endpointUrl)
        .userId(userId)
        .scope(scope)
        .environment(environment)
        .apiLookupUrl(apiLookupUrl);
    return builder;
}

std::string Credentials::toOstrelCredentialsString() const {
    const std::vector<std::pair<const char*, std::string>> lines = {
        {USER_ID, userId.value_or("")},    {CLIENT_ID, clientId},
        {ACCESS_KEY_ID, accessKey},        {ACCESS_KEY_SECRET, secretKey},
        {TOKEN_ENDPOINT_URL, endpointUrl}, {TOKEN_SCOPE, scope.value_or("")},
    };
    std::string out;
    for (const auto& [key, value] : lines) {
        if (base::text::isBlank(value)) continue;
        if (!out.empty()) out += "\n";
        out += std::string(key) + "=" + value;
    }
    return out;
}

std::string Credentials::toString() const {
    auto optional = [](const std::optional<std::string>& v) { return v ? *v : std::string("<none>"); };
    return "Credentials{accessKey=" + accessKey + ", secretKey=" + (secretKey.empty() ? "" : "****") +
           ", clientId=" + clientId + ", endpointUrl=" + endpointUrl + ", userId=" + optional(userId) +
           ", scope=" + optional(scope) + ", environment=" + (environment ? getName(*environment) : "<none>") +
           ", apiLookupUrl=" + apiLookupUrl + "}";
}

std::ostream& operator<<(std::ostream& out, const Credentials& credentials) {
    return out << credentials.toString();
}

Environment Credentials::getEnvironment(const std::string& url) {
    return known(url, TokenEndpoints::find(url)).environment;
}

std::string Credentials::getApiLookupUrl(const std::string& url) {
    return known(url, TokenEndpoints::find(url)).apiLookupUrl;
}

Environment Credentials::getEnvironment(const std::string& url, const ::base::config::Config& config) {
    return known(url, TokenEndpoints::find(url, config)).environment;
}

std::string Credentials::getApiLookupUrl(const std::string& url, const ::base::config::Config& config) {
    return known(url, TokenEndpoints::find(url, config)).apiLookupUrl;
}

}  // namespace ostrel::platform::cli::credentials
