#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "account/auth/provider/ClientCredentialsSources.h"

namespace ostrel::account {

// Tries its sources in order and keeps the first that gives a token endpoint URL and an authorizer.
class ClientAuthorizationProviderChain : public ClientAuthorizationRequestProvider {
public:
    explicit ClientAuthorizationProviderChain(
        std::vector<std::shared_ptr<ClientAuthorizationRequestProvider>> providers);

    // System properties, credentials.ini, credentials.properties, then the run-as identity file.
    static std::shared_ptr<ClientAuthorizationProviderChain> getNewDefaultClientCredentialsProviderChain(
        std::shared_ptr<base::runtime::Clock> clock);

    std::shared_ptr<ClientAuthorizationRequestProvider> getClientCredentialsProvider() const;

    std::shared_ptr<const HttpRequestAuthorizer> getClientAuthorizer() const override;
    std::shared_ptr<base::runtime::Clock> getClock() const override;
    HttpMethods getHttpMethod() const override;
    std::unique_ptr<AccessTokenRequest> getNewAccessTokenRequest() const override;
    std::optional<std::string> getScope() const override;
    std::optional<std::string> getTokenEndpointUrl() const override;

private:
    std::vector<std::shared_ptr<ClientAuthorizationRequestProvider>> clientAuthorizationProviders_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<ClientAuthorizationRequestProvider> mostRecentProvider_;
};

// Points the token endpoint at a token file placed by the platform. Its requests are not signed. The file is used only
// when it is safely owned (base::fs::checkSafelyOwned): a readable regular file that, like its folder, belongs to the
// current user or root and that nobody else may write.
class FromRunAsIdFileProvider : public AbstractClientAuthorizationRequestProvider {
public:
    static constexpr const char* DEFAULT_TOKEN_URL = "file:///dev/shm/identity/access-token";

    explicit FromRunAsIdFileProvider(std::shared_ptr<base::runtime::Clock> clock);
    FromRunAsIdFileProvider(std::shared_ptr<base::runtime::Clock> clock, std::string tokenUrl);

    std::optional<std::string> getTokenEndpointUrl() const override { return tokenUrl_; }
    // Absent (with a debug line) when the token file is not trusted.
    std::shared_ptr<const HttpRequestAuthorizer> getClientAuthorizer() const override;
    HttpMethods getHttpMethod() const override { return HttpMethods::GET; }
    std::unique_ptr<AccessTokenRequest> getNewAccessTokenRequest() const override;
    std::optional<std::string> getScope() const override { return std::nullopt; }

    // The token file; fails with RequestProviderException when it cannot be converted, is missing or unreadable.
    std::filesystem::path verifyFileIsReadable() const;
    // Why the file or its folder is not trusted; empty when both are.
    static std::string untrustedReason(const std::filesystem::path& file);

private:
    std::string tokenUrl_;
};

}  // namespace ostrel::account
