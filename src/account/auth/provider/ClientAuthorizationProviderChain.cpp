#include "account/auth/provider/ClientAuthorizationProviderChain.h"

#include <boost/url.hpp>

#include "base/fs/UserFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/log/Log.h"

namespace ostrel::account {

namespace {
const base::log::Logger& chainLogger() {
    static const base::log::Logger instance = base::log::getLogger("ClientAuthorizationProviderChain");
    return instance;
}
const base::log::Logger& runAsLogger() {
    static const base::log::Logger instance = base::log::getLogger("FromRunAsIdFileProvider");
    return instance;
}
}  // namespace

ClientAuthorizationProviderChain::ClientAuthorizationProviderChain(
    std::vector<std::shared_ptr<ClientAuthorizationRequestProvider>> providers)
    : clientAuthorizationProviders_(std::move(providers)) {}

std::shared_ptr<ClientAuthorizationProviderChain>
ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(
    std::shared_ptr<base::runtime::Clock> clock) {
    if (!clock) throw NullValueException("clock is required");
    auto ini = std::make_shared<FromOstrelCredentialsIniFile>(clock);
    auto properties = std::make_shared<FromDefaultOstrelCredentialsPropertiesFile>(clock);
    if (!properties->getDefaultOstrelCredentialsFile()) throw NullValueException("file is required");
    return std::make_shared<ClientAuthorizationProviderChain>(
        std::vector<std::shared_ptr<ClientAuthorizationRequestProvider>>{
            std::make_shared<FromSystemProperties>(clock), ini, properties,
            std::make_shared<FromRunAsIdFileProvider>(clock, FromRunAsIdFileProvider::DEFAULT_TOKEN_URL)});
}

std::shared_ptr<ClientAuthorizationRequestProvider> ClientAuthorizationProviderChain::getClientCredentialsProvider()
    const {
    {
        std::lock_guard lock(mutex_);
        if (mostRecentProvider_) return mostRecentProvider_;
    }
    for (const auto& provider : clientAuthorizationProviders_) {
        try {
            auto url = provider->getTokenEndpointUrl();
            if (!url || url->empty()) continue;
            if (!provider->getClientAuthorizer()) continue;
            chainLogger()->info("Loading credentials from {}", provider->toString());
            std::lock_guard lock(mutex_);
            mostRecentProvider_ = provider;
            return provider;
        } catch (const std::exception& e) {
            chainLogger()->warn("Unable to load credentials from {}: {}", provider->toString(), messageOrNull(e));
        }
    }
    throw RequestProviderException("Unable to load credentials from chain");
}

std::shared_ptr<const HttpRequestAuthorizer> ClientAuthorizationProviderChain::getClientAuthorizer() const {
    return getClientCredentialsProvider()->getClientAuthorizer();
}
std::shared_ptr<base::runtime::Clock> ClientAuthorizationProviderChain::getClock() const {
    return getClientCredentialsProvider()->getClock();
}
HttpMethods ClientAuthorizationProviderChain::getHttpMethod() const {
    return getClientCredentialsProvider()->getHttpMethod();
}
std::unique_ptr<AccessTokenRequest> ClientAuthorizationProviderChain::getNewAccessTokenRequest() const {
    return getClientCredentialsProvider()->getNewAccessTokenRequest();
}
std::optional<std::string> ClientAuthorizationProviderChain::getScope() const {
    return getClientCredentialsProvider()->getScope();
}
std::optional<std::string> ClientAuthorizationProviderChain::getTokenEndpointUrl() const {
    return getClientCredentialsProvider()->getTokenEndpointUrl();
}

// ---- run-as identity file ------------------------------------------------------------------------------------------

FromRunAsIdFileProvider::FromRunAsIdFileProvider(std::shared_ptr<base::runtime::Clock> clock)
    : FromRunAsIdFileProvider(std::move(clock), DEFAULT_TOKEN_URL) {}

FromRunAsIdFileProvider::FromRunAsIdFileProvider(std::shared_ptr<base::runtime::Clock> clock, std::string tokenUrl)
    : AbstractClientAuthorizationRequestProvider(std::move(clock)), tokenUrl_(std::move(tokenUrl)) {}

std::unique_ptr<AccessTokenRequest> FromRunAsIdFileProvider::getNewAccessTokenRequest() const {
    return std::make_unique<IdentityTokenRequest>();
}

std::filesystem::path FromRunAsIdFileProvider::verifyFileIsReadable() const {
    const std::string suffix = ".  If you were trying to use runAsId, contact OSTREL support.";
    std::filesystem::path path;
    auto parsed = boost::urls::parse_uri(tokenUrl_);
    if (!parsed || parsed->scheme() != "file" ||
        (parsed->has_authority() && !parsed->host().empty() && parsed->host() != "localhost")) {
        throw RequestProviderException("Unable to get OSTREL Access Token; unable to convert url to file " + tokenUrl_ +
                                       suffix);
    }
    path = base::fs::pathFromUtf8(std::string(parsed->path()));
    if (path.empty() || !path.is_absolute()) {
        throw RequestProviderException("Unable to get OSTREL Access Token; unable to convert url to file " + tokenUrl_ +
                                       suffix);
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        throw RequestProviderException("Unable to get OSTREL Access Token.  File " + tokenUrl_ + " does not exist" +
                                       suffix);
    }
    if (!base::fs::isReadable(path) || std::filesystem::is_directory(path, ec)) {
        throw RequestProviderException("Unable to get OSTREL Access Token.  File " + tokenUrl_ + " is not readable" +
                                       suffix);
    }
    return path;
}

std::string FromRunAsIdFileProvider::untrustedReason(const std::filesystem::path& file) {
    auto refusal = base::fs::checkSafelyOwned(file);
    return refusal ? base::fs::utf8FromPath(file) + " " + refusal->reason : "";
}

std::shared_ptr<const HttpRequestAuthorizer> FromRunAsIdFileProvider::getClientAuthorizer() const {
    auto path = verifyFileIsReadable();
    if (auto reason = untrustedReason(path); !reason.empty()) {
        runAsLogger()->debug("Skipping the run-as identity file {}: {}", tokenUrl_, reason);
        return nullptr;
    }
    static const auto unsigned_ = std::make_shared<NoAuthorizer>();
    return unsigned_;
}

}  // namespace ostrel::account
