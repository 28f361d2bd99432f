#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/oauth2/ClientAuthorizationRequestProvider.h"
#include "account/oauth2/OstrelAccessTokenProvider.h"
#include "base/http/HttpClient.h"
#include "base/log/Log.h"
#include "platform/data/local/common/server/utils/HttpClient.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server {

// The service's access to the cloud platform: the base URL of a remote API (through the platform's lookup API), the
// bearer token and the proxy. Every member that needs input or output is built by the first operation that needs it,
// under the object's lock; a build that fails leaves it unbuilt, so that the next use tries again.
class ApiAccess : public common::server::utils::HttpClient {
public:
    // The base URL of the remote lookup API.
    virtual std::string apiLookupUrl() = 0;
    // The current bearer token; absent offline.
    virtual std::optional<std::string> authToken() = 0;

    // The base URL of API `api` in `version`: "<apiLookupUrl>/platform/apis/<api>/<version>", first entry, kept for
    // the object's life once found. An empty answer is a not-found failure "head of empty list".
    virtual std::string lookup(const std::string& api, const std::string& version);

    // The body of a GET of `url` (through getRaw); a status outside 200..299 fails with "Error when calling GET <url>
    // (response: Response{...}).", which is also logged.
    std::string get(const std::string& url);

    // A GET of `url` with "Authorization: Bearer <token>" when there is a token, then the extra headers.
    base::http::Response getRaw(const std::string& url,
                                const std::vector<std::pair<std::string, std::string>>& headers = {});

protected:
    ApiAccess();

private:
    base::log::Logger log_;
    std::mutex lookupMutex_;
    std::map<std::pair<std::string, std::string>, std::string> lookupCache_;
};

// The access of a service that forwards remote requests: signs in with the configured credentials (a token of 300
// seconds, renewed in the background) and finds the lookup API from the credentials' token endpoint. Constructing
// it reads no file and opens no connection.
class RemoteApiAccess final : public ApiAccess {
public:
    using LookupTable = std::map<std::string, std::string>;

    // `tokenEndpointToLookupApiUrl` replaces the built-in table of token endpoints and their lookup API (tests).
    // A proxy port outside 0..65535 is an invalid argument "port out of range:<port>".
    RemoteApiAccess(Credentials credentials, std::optional<ProxyConfig> proxy,
                    std::optional<LookupTable> tokenEndpointToLookupApiUrl = std::nullopt);

    // The token endpoint URL of each environment of the platform and its lookup API's base URL.
    static const LookupTable& defaultTokenEndpointToLookupApiUrl();

    std::string apiLookupUrl() override;
    std::optional<std::string> authToken() override;
    std::optional<common::server::utils::ProxyAddress> proxy() const override { return proxy_; }
    std::optional<common::server::utils::ProxyUserPassword> proxyCredentials() const override {
        return proxyCredentials_;
    }

    const Credentials& credentials() const { return credentials_; }

private:
    std::shared_ptr<account::ClientAuthorizationRequestProvider> authClient();

    Credentials credentials_;
    std::optional<common::server::utils::ProxyAddress> proxy_;
    std::optional<common::server::utils::ProxyUserPassword> proxyCredentials_;
    std::optional<LookupTable> tableOverride_;
    std::mutex mutex_;
    std::shared_ptr<account::ClientAuthorizationRequestProvider> authClient_;
    std::unique_ptr<account::OstrelAccessTokenProvider> tokenProvider_;
    std::optional<std::string> apiLookupUrl_;
};

// The access of a service that does not forward: no token, no proxy, and every lookup refused with "Cannot access
// the remote lookup API in offline mode.".
class OfflineApiAccess final : public ApiAccess {
public:
    static std::shared_ptr<OfflineApiAccess> instance();

    std::string apiLookupUrl() override;
    std::optional<std::string> authToken() override { return std::nullopt; }
    std::string lookup(const std::string& api, const std::string& version) override;
    std::optional<common::server::utils::ProxyAddress> proxy() const override { return std::nullopt; }
    std::optional<common::server::utils::ProxyUserPassword> proxyCredentials() const override { return std::nullopt; }

private:
    OfflineApiAccess() = default;
};

// The access object of a service with these settings: remote when it forwards remote requests, else offline.
std::shared_ptr<ApiAccess> apiAccessFor(const LocalDataServiceConfig& config);

}  // namespace ostrel::platform::data::local::dataservice::server
