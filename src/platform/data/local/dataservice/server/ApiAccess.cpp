#include "platform/data/local/dataservice/server/ApiAccess.h"

#include <stdexcept>

#include "account/auth/provider/ClientCredentialsSources.h"
#include "account/util/Exceptions.h"
#include "account/util/SettableSystemClock.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/server/RemoteHttpProvider.h"

namespace ostrel::platform::data::local::dataservice::server {

namespace {

// Every token request, the first and each renewal, asks for a lifetime of 300 seconds and the credentials' scope.
constexpr std::int64_t TokenLifetimeSeconds = 300;

template <class Source>
class FiveMinuteTokens final : public Source {
public:
    using Source::Source;
    std::unique_ptr<account::AccessTokenRequest> getNewAccessTokenRequest() const override {
        auto request = std::make_unique<account::ClientCredentialsGrantRequest>();
        request->setExpiresIn(TokenLifetimeSeconds);
        request->setScope(this->getScope());
        return request;
    }
};

bool successful(int status) {
    return status >= 200 && status <= 299;
}

}  // namespace

// ---- ApiAccess -----------------------------------------------------------------------------------------------------

ApiAccess::ApiAccess() : log_(base::log::getLogger("ApiAccess")) {}

base::http::Response ApiAccess::getRaw(const std::string& url,
                                       const std::vector<std::pair<std::string, std::string>>& headers) {
    base::http::Request request;
    request.method = "GET";
    request.url = url;
    if (const auto token = authToken()) request.headers.add("Authorization", "Bearer " + *token);
    for (const auto& [name, value] : headers) request.headers.add(name, value);
    return httpClient()->execute(request);
}

std::string ApiAccess::get(const std::string& url) {
    auto response = getRaw(url);
    if (successful(response.status)) return std::move(response.body);
    const std::string message = "Error when calling GET " + url +
                                " (response: Response{protocol=http/1.1, code=" + std::to_string(response.status) +
                                ", message=" + response.reason + ", url=" + url + "}).";
    log_->error("{}", message);
    throw std::runtime_error(message);
}

std::string ApiAccess::lookup(const std::string& api, const std::string& version) {
    const auto key = std::make_pair(api, version);
    {
        std::lock_guard lock(lookupMutex_);
        if (const auto found = lookupCache_.find(key); found != lookupCache_.end()) return found->second;
    }
    const std::string url = apiLookupUrl() + "/platform/apis/" + api + "/" + version;
    const auto entries = client::DiscoveryService::parseResponse(get(url)).endpoints;
    if (entries.empty()) throw common::NoSuchElementException("head of empty list");
    std::lock_guard lock(lookupMutex_);
    // A value stored meanwhile by another caller wins.
    return lookupCache_.emplace(key, entries.front().baseURL).first->second;
}

// ---- RemoteApiAccess -----------------------------------------------------------------------------------------------

RemoteApiAccess::RemoteApiAccess(Credentials credentials, std::optional<ProxyConfig> proxy,
                                 std::optional<LookupTable> tokenEndpointToLookupApiUrl)
    : credentials_(std::move(credentials)), tableOverride_(std::move(tokenEndpointToLookupApiUrl)) {
    if (proxy) {
        if (proxy->port < 0 || proxy->port > 65535) {
            throw std::invalid_argument("port out of range:" + std::to_string(proxy->port));
        }
        proxy_ = common::server::utils::ProxyAddress{proxy->host, proxy->port};
        if (proxy->credentials) {
            proxyCredentials_ =
                common::server::utils::ProxyUserPassword{proxy->credentials->username, proxy->credentials->password};
        }
    }
}

namespace {

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

const RemoteApiAccess::LookupTable& RemoteApiAccess::defaultTokenEndpointToLookupApiUrl() {
    static const LookupTable table = {
        {"https://account.api.ostrel.example/oauth2/token", "https://api-lookup.data.api.ostrel.example/lookup/v1"},
        {"https://stg.account.api.ostrel.example/oauth2/token",
         "https://stg.api-lookup.data.api.ostrel.example/lookup/v1"},
        {"https://account.api.ostrel-cn.example/oauth2/token",
         "https://api-lookup.data.api.ostrel-cn.example/lookup/v1"},
        {"https://stg.account.api.ostrel-cn.example/oauth2/token",
         "https://stg.api-lookup.data.api.ostrel-cn.example/lookup/v1"},
    };
    return table;
}

std::shared_ptr<account::ClientAuthorizationRequestProvider> RemoteApiAccess::authClient() {
    if (authClient_) return authClient_;
    auto clock = std::make_shared<account::SettableSystemClock>();
    if (const auto* file = std::get_if<CredentialsFile>(&credentials_)) {
        authClient_ = std::make_shared<FiveMinuteTokens<account::FromDefaultOstrelCredentialsPropertiesFile>>(
            clock, std::optional<std::filesystem::path>(file->path));
    } else {
        const auto& inline_ = std::get<OstrelAccountCredentials>(credentials_);
        authClient_ = std::make_shared<FiveMinuteTokens<account::FromProperties>>(
            clock, std::optional<std::string>(inline_.ostrelTokenEndpointUrl),
            std::optional<std::string>(inline_.ostrelAccessKeyId),
            std::optional<std::string>(inline_.ostrelAccessKeySecret), inline_.ostrelTokenScope);
    }
    return authClient_;
}

std::string RemoteApiAccess::apiLookupUrl() {
    std::lock_guard lock(mutex_);
    if (apiLookupUrl_) return *apiLookupUrl_;
    const auto tokenEndpoint = authClient()->getTokenEndpointUrl().value_or(account::defaultTokenEndpointUrl());
    const auto& table = tableOverride_ ? *tableOverride_ : defaultTokenEndpointToLookupApiUrl();
    auto found = table.find(tokenEndpoint);
    // A trailing "/" of the endpoint does not make another environment.
    for (auto it = table.begin(); found == table.end() && it != table.end(); ++it) {
        if (withoutTrailingSlash(it->first) == withoutTrailingSlash(tokenEndpoint)) found = it;
    }
    if (found == table.end()) {
        throw std::runtime_error("The token endpoint " + tokenEndpoint +
                                 " of the credentials belongs to no known environment: its API lookup URL is unknown");
    }
    apiLookupUrl_ = found->second;
    return *apiLookupUrl_;
}

std::optional<std::string> RemoteApiAccess::authToken() {
    std::lock_guard lock(mutex_);
    if (!tokenProvider_) {
        // The first sign-in runs under the lock: other first-time builds on this object wait for it.
        tokenProvider_ = account::OstrelAccessTokenProvider::builder()
                             .setClientAuthorizationRequestProvider(authClient())
                             .setConnection(std::make_shared<RemoteHttpProvider>(httpClient()))
                             .build();
    }
    return tokenProvider_->getAccessTokenResponse()->getAccessToken();
}

// ---- OfflineApiAccess ----------------------------------------------------------------------------------------------

std::shared_ptr<OfflineApiAccess> OfflineApiAccess::instance() {
    static const std::shared_ptr<OfflineApiAccess> access(new OfflineApiAccess());
    return access;
}

std::string OfflineApiAccess::apiLookupUrl() {
    throw account::UnsupportedOperationException("Cannot access the remote lookup API in offline mode.");
}

std::string OfflineApiAccess::lookup(const std::string&, const std::string&) {
    return apiLookupUrl();
}

// ----

std::shared_ptr<ApiAccess> apiAccessFor(const LocalDataServiceConfig& config) {
    if (!config.forwardRemoteRequests) return OfflineApiAccess::instance();
    return std::make_shared<RemoteApiAccess>(
        config.credentials, config.proxy,
        config.environments.empty() ? std::nullopt : std::optional<RemoteApiAccess::LookupTable>(config.environments));
}

}  // namespace ostrel::platform::data::local::dataservice::server
