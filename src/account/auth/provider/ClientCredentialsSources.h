#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "account/auth/OAuth1ClientCredentialsProvider.h"

namespace ostrel::account {

using PropertyTable = std::map<std::string, std::string>;

// The failure of the credentials sources and of the chain.
class RequestProviderException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CredentialKeys {
    static constexpr const char* TOKEN_ENDPOINT_URL = "ostrel.token.endpoint.url";
    static constexpr const char* ACCESS_KEY_ID = "ostrel.access.key.id";
    static constexpr const char* ACCESS_KEY_SECRET = "ostrel.access.key.secret";
    static constexpr const char* TOKEN_SCOPE = "ostrel.token.scope";
};

// The production token endpoint, used when credentials name none; a setting of the sign-in client.
std::string defaultTokenEndpointUrl();
void setDefaultTokenEndpointUrl(std::string url);

class DefaultOstrelConfigFiles {
public:
    // The file of that name in the ".ostrel" folder of the home folder; absent without a home folder.
    static std::optional<std::filesystem::path> getDefaultOstrelConfigFile(const std::string& fileName);
};

class AbstractClientAuthorizationRequestProvider : public ClientAuthorizationRequestProvider {
public:
    explicit AbstractClientAuthorizationRequestProvider(std::shared_ptr<base::runtime::Clock> clock);
    std::shared_ptr<base::runtime::Clock> getClock() const override { return clock_; }

private:
    std::shared_ptr<base::runtime::Clock> clock_;
};

class ClientCredentialsGrantRequestProvider : public AbstractClientAuthorizationRequestProvider {
public:
    using AbstractClientAuthorizationRequestProvider::AbstractClientAuthorizationRequestProvider;
    std::unique_ptr<AccessTokenRequest> getNewAccessTokenRequest() const override;
    HttpMethods getHttpMethod() const override { return HttpMethods::POST; }
};

// A source that answers from a new OAuth1ClientCredentialsProvider built at every call.
class DelegatingSource : public ClientCredentialsGrantRequestProvider {
public:
    using ClientCredentialsGrantRequestProvider::ClientCredentialsGrantRequestProvider;
    virtual std::shared_ptr<OAuth1ClientCredentialsProvider> getDelegate() const = 0;
    std::shared_ptr<const HttpRequestAuthorizer> getClientAuthorizer() const override;
    std::optional<std::string> getScope() const override;
    std::optional<std::string> getTokenEndpointUrl() const override;
};

class FromProperties : public DelegatingSource {
public:
    FromProperties(std::shared_ptr<base::runtime::Clock> clock, PropertyTable properties);
    FromProperties(std::shared_ptr<base::runtime::Clock> clock, const std::optional<std::string>& tokenEndpointUrl,
                   const std::optional<std::string>& accessKeyId, const std::optional<std::string>& accessKeySecret,
                   const std::optional<std::string>& scope);
    static PropertyTable getProperties(const std::optional<std::string>& tokenEndpointUrl,
                                       const std::optional<std::string>& accessKeyId,
                                       const std::optional<std::string>& accessKeySecret,
                                       const std::optional<std::string>& scope);
    std::shared_ptr<OAuth1ClientCredentialsProvider> getDelegate() const override;

private:
    PropertyTable properties_;
};

class FromSystemProperties : public DelegatingSource {
public:
    explicit FromSystemProperties(std::shared_ptr<base::runtime::Clock> clock);
    std::shared_ptr<OAuth1ClientCredentialsProvider> getDelegate() const override;
    // The rule by which every source turns a property table into credentials.
    static std::shared_ptr<OAuth1ClientCredentialsProvider> getClientCredentialsProviderWithDefaultTokenEndpointUrl(
        std::shared_ptr<base::runtime::Clock> clock, const PropertyTable& properties);
};

class FromDefaultOstrelCredentialsPropertiesFile : public DelegatingSource {
public:
    explicit FromDefaultOstrelCredentialsPropertiesFile(std::shared_ptr<base::runtime::Clock> clock);
    FromDefaultOstrelCredentialsPropertiesFile(std::shared_ptr<base::runtime::Clock> clock,
                                               std::optional<std::filesystem::path> file);
    static std::optional<std::filesystem::path> getDefaultOstrelCredentialsFile();
    std::shared_ptr<OAuth1ClientCredentialsProvider> getClientCredentialsProvider() const;
    std::shared_ptr<OAuth1ClientCredentialsProvider> getDelegate() const override {
        return getClientCredentialsProvider();
    }

private:
    std::optional<std::filesystem::path> file_;
};

class FromOstrelCredentialsIniStream : public DelegatingSource {
public:
    FromOstrelCredentialsIniStream(std::shared_ptr<base::runtime::Clock> clock, std::istream* inputStream,
                                   const std::optional<std::string>& sectionName);
    static std::shared_ptr<OAuth1ClientCredentialsProvider> getClientCredentialsProvider(
        std::shared_ptr<base::runtime::Clock> clock, std::istream& inputStream,
        const std::optional<std::string>& sectionName);
    static PropertyTable getPropertiesFromIni(std::istream& inputStream, const std::optional<std::string>& sectionName);
    std::shared_ptr<OAuth1ClientCredentialsProvider> getDelegate() const override { return delegate_; }

private:
    std::shared_ptr<OAuth1ClientCredentialsProvider> delegate_;
};

class FromOstrelCredentialsIniFile : public DelegatingSource {
public:
    explicit FromOstrelCredentialsIniFile(std::shared_ptr<base::runtime::Clock> clock);
    FromOstrelCredentialsIniFile(std::shared_ptr<base::runtime::Clock> clock, std::optional<std::filesystem::path> file,
                                 std::optional<std::string> sectionName);
    static std::optional<std::filesystem::path> getDefaultOstrelCredentialsIniFile();
    std::shared_ptr<OAuth1ClientCredentialsProvider> getDelegate() const override;

private:
    std::filesystem::path file_;
    std::optional<std::string> sectionName_;
};

// Reads a properties file into a new table; an unreadable file is an IOException.
PropertyTable getPropertiesFromFile(const std::filesystem::path& file);

}  // namespace ostrel::account
