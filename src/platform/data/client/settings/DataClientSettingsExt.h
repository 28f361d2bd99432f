#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/config/Config.h"
#include "base/config/ConfigLoader.h"
#include "base/log/Log.h"
#include "platform/data/client/auth/Credentials.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestExecutor.h"
#include "platform/data/client/service/lookup/LookupService.h"
#include "platform/data/client/settings/InternalSettings.h"
#include "platform/data/client/settings/Settings.h"

namespace ostrel::platform::data::client {

// The data client's settings of one runtime: the configuration under "ostrel.platform.data-client", the
// discovered credentials, and the components resolved for each distinct Settings value (at most 100 kept; the
// token provider of an evicted entry is closed, and so are all of them when the runtime ends).
class DataClientSettingsExt {
public:
    static constexpr std::size_t RequestCacheSize = 100;

    // `dataClientConfiguration`: the resolved subtree under "ostrel.platform.data-client".
    DataClientSettingsExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& runtime);
    ~DataClientSettingsExt();
    DataClientSettingsExt(const DataClientSettingsExt&) = delete;
    DataClientSettingsExt& operator=(const DataClientSettingsExt&) = delete;

    Settings defaultSettings() const;
    // The components of `settings`, built once per distinct value; DataClientNonRetriableException
    // "Credentials not found" when no signer settings can be found.
    std::shared_ptr<const InternalSettings> asInternalSettings(const Settings& settings);

    std::shared_ptr<OstrelTokenProvider> createTokenProvider(std::shared_ptr<RequestExecutor> requestExecutor,
                                                             const RequestSignerSettings& signerSettings,
                                                             const std::optional<ProxySettings>& proxySettings) const;
    std::shared_ptr<HttpRequestSigner> createHttpRequestSigner(std::shared_ptr<OstrelTokenProvider> tokenProvider,
                                                               const std::optional<BillingTag>& billingTag) const;
    std::shared_ptr<LookupService> createLookupService(const std::optional<ProxySettings>& proxySettings) const;

    // Closes every token provider held; called when the runtime ends.
    void close();

    const base::config::Config& dataClientConfiguration() const { return dataClientConfiguration_; }
    const ClientExecutionContext& clientExecutionContext() const { return clientExecutionContext_; }
    const std::optional<std::string>& defaultDiscoveryEnv() const { return defaultDiscoveryEnv_; }
    const std::optional<Credentials>& credentials() const { return credentials_; }
    const std::optional<RequestSignerSettings>& requestSignerSettings() const { return requestSignerSettings_; }
    const std::optional<ProxySettings>& defaultProxySettings() const { return defaultProxySettings_; }
    bool isLocalEnv() const { return isLocalEnv_; }
    std::size_t cachedSettings() const;

    // The token the client signs with in the local environment: drawn at random once per run (17 characters,
    // three lower-case words joined by hyphens) and shared with the local data service of the same run.
    static const std::string& localEnvironmentToken();

    // The settings object of a runtime, created on first use from the program's configuration; it is closed
    // and dropped when the runtime ends.
    static DataClientSettingsExt& get(base::runtime::Runtime& runtime);
    // The run's overrides of the configuration (written by the command line before the runtime starts).
    static void setConfigurationOverrides(base::config::ConfigOverrides overrides);

private:
    struct CacheEntry {
        Settings key;
        std::shared_ptr<const InternalSettings> value;
    };

    base::config::Config dataClientConfiguration_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
    base::config::Config requestSignerConfig_;
    base::config::Config endpointLocatorConfig_;
    std::optional<std::string> defaultDiscoveryEnv_;
    std::optional<Credentials> credentials_;
    std::optional<RequestSignerSettings> requestSignerSettings_;
    std::optional<BillingTag> defaultBillingTag_;
    std::optional<ProxySettings> defaultProxySettings_;
    bool isLocalEnv_ = false;

    mutable std::mutex cacheMutex_;
    std::list<CacheEntry> lru_;  // most recently used first
    std::unordered_map<Settings, std::list<CacheEntry>::iterator, SettingsHash> index_;
    bool closed_ = false;
};

}  // namespace ostrel::platform::data::client
