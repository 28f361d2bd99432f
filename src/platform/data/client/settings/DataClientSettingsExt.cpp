#include "platform/data/client/settings/DataClientSettingsExt.h"

#include <mutex>
#include <stdexcept>

#include "base/config/ReferenceConfig.h"
#include "base/crypto/SecureRandom.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/auth/OAuthOstrelTokenRequester.h"
#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"
#include "platform/data/client/settings/DataClientReference.h"
#include "platform/data/client/settings/DefaultHttpRequestSigner.h"
#include "platform/data/client/utils/ConfigOps.h"
#include "platform/data/client/utils/RuntimeExtension.h"

namespace ostrel::platform::data::client {

namespace {

RequestSignerSettings toSignerSettings(const Credentials& c) {
    return std::visit(
        [](const auto& v) -> RequestSignerSettings {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, OstrelAccountCredentials>) {
                return OstrelAccountRequestSignerSettings{v.ostrelClientId, v.ostrelAccessKeyId,
                                                          v.ostrelAccessKeySecret, v.ostrelTokenEndpointUrl,
                                                          v.ostrelTokenScope};
            } else if constexpr (std::is_same_v<T, FixedOstrelTokenCredentials>) {
                return OstrelTokenRequestSignerSettings{v.ostrelToken};
            } else {
                return RefreshingOstrelTokenRequestSignerSettings{v.ostrelTokenPath};
            }
        },
        c);
}

// The overrides that the settings of a runtime made after they are set are loaded with.
struct Overrides {
    std::mutex mutex;
    base::config::ConfigOverrides overrides;
};

Overrides& configurationOverrides() {
    static Overrides o;
    return o;
}

}  // namespace

const std::string& DataClientSettingsExt::localEnvironmentToken() {
    static const std::string token = [] {
        std::string letters = base::crypto::randomText(15, "abcdefghijklmnopqrstuvwxyz");
        return letters.substr(0, 5) + "-" + letters.substr(5, 5) + "-" + letters.substr(10);
    }();
    return token;
}

DataClientSettingsExt::DataClientSettingsExt(base::config::Config dataClientConfiguration,
                                             base::runtime::Runtime& runtime)
    : dataClientConfiguration_(std::move(dataClientConfiguration)),
      clientExecutionContext_(ClientExecutionContext::apply(runtime)),
      log_(base::log::getLogger("DataClientSettingsExt")),
      requestSignerConfig_(dataClientConfiguration_.getConfig("request-signer")),
      endpointLocatorConfig_(dataClientConfiguration_.getConfig("endpoint-locator")) {
    try {
        defaultDiscoveryEnv_ = ConfigOps::getOption(endpointLocatorConfig_, "discovery-service-env");
    } catch (const std::exception&) {
        defaultDiscoveryEnv_.reset();
    }
    credentials_ = CredentialsDiscovery::fromConfig(requestSignerConfig_, std::nullopt, log_);
    if (credentials_) requestSignerSettings_ = toSignerSettings(*credentials_);
    defaultBillingTag_ = BillingTag::fromConfig(requestSignerConfig_);
    if (dataClientConfiguration_.hasPath("proxy")) {
        ProxySettings p;
        p.host = dataClientConfiguration_.getString("proxy.host");
        p.port = dataClientConfiguration_.getInt("proxy.port");
        if (dataClientConfiguration_.hasPath("proxy.credentials")) {
            p.username = dataClientConfiguration_.getString("proxy.credentials.username");
            p.password = dataClientConfiguration_.getString("proxy.credentials.password");
        }
        defaultProxySettings_ = p;
    }
    isLocalEnv_ = defaultDiscoveryEnv_ == "local";
}

DataClientSettingsExt::~DataClientSettingsExt() {
    close();
}

Settings DataClientSettingsExt::defaultSettings() const {
    Settings s;
    s.requestSignerSettings = requestSignerSettings_;
    if (defaultBillingTag_) s.billingTag = defaultBillingTag_->toString();
    s.proxySettings = defaultProxySettings_;
    s.timeouts = Timeouts::fromConfig(dataClientConfiguration_, log_);
    s.forceRawData = false;
    return s;
}

std::shared_ptr<const InternalSettings> DataClientSettingsExt::asInternalSettings(const Settings& settings) {
    std::lock_guard lock(cacheMutex_);
    if (closed_) throw std::runtime_error("The data client settings are closed");
    if (auto it = index_.find(settings); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->value;
    }
    RequestSignerSettings signer;
    if (isLocalEnv_) {
        signer = OstrelTokenRequestSignerSettings{localEnvironmentToken()};
    } else if (settings.requestSignerSettings) {
        signer = *settings.requestSignerSettings;
    } else if (requestSignerSettings_) {
        signer = *requestSignerSettings_;
    } else {
        throw DataClientNonRetriableException(std::string("Credentials not found"));
    }
    auto executor = RequestExecutor::fromConfig(requestSignerConfig_, clientExecutionContext_);
    auto provider = createTokenProvider(executor, signer, settings.proxySettings);
    try {
        auto value = std::make_shared<InternalSettings>();
        value->tokenProvider = provider;
        value->requestSigner = createHttpRequestSigner(
            provider, settings.billingTag ? std::optional<BillingTag>(BillingTag{*settings.billingTag}) : std::nullopt);
        value->endpointLocator = std::make_shared<DefaultEndpointLocator>(
            createLookupService(settings.proxySettings), clientExecutionContext_, FiniteDuration{1, TimeUnit::Hours});
        value->proxySettings = settings.proxySettings;
        value->timeouts = settings.timeouts;

        lru_.push_front({settings, value});
        index_[settings] = lru_.begin();
        if (lru_.size() > RequestCacheSize) {
            // The evicted components are rebuilt when asked for again; their provider stops refreshing now.
            auto& last = lru_.back();
            last.value->tokenProvider->close();
            index_.erase(last.key);
            lru_.pop_back();
        }
        return value;
    } catch (...) {
        provider->close();
        throw;
    }
}

std::shared_ptr<OstrelTokenProvider> DataClientSettingsExt::createTokenProvider(
    std::shared_ptr<RequestExecutor> requestExecutor, const RequestSignerSettings& signerSettings,
    const std::optional<ProxySettings>& proxySettings) const {
    return std::visit(
        [&](const auto& s) -> std::shared_ptr<OstrelTokenProvider> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, OstrelAccountRequestSignerSettings>) {
                auto expiration = ConfigOps::getOption(dataClientConfiguration_,
                                                       "request-signer.credentials.ostrel-account.expiration");
                auto requester = std::make_shared<OAuthOstrelTokenRequester>(
                    requestExecutor, proxySettings, s, expiration, clientExecutionContext_,
                    RetryPolicyType::fromConfig(dataClientConfiguration_));
                return std::make_shared<OAuthBasedTokenProvider>(requester, clientExecutionContext_);
            } else if constexpr (std::is_same_v<T, OstrelTokenRequestSignerSettings>) {
                return std::make_shared<FixedOstrelTokenProvider>(s);
            } else {
                return std::make_shared<RunAsIdFileTokenProvider>(s, clientExecutionContext_);
            }
        },
        signerSettings);
}

std::shared_ptr<HttpRequestSigner> DataClientSettingsExt::createHttpRequestSigner(
    std::shared_ptr<OstrelTokenProvider> tokenProvider, const std::optional<BillingTag>& billingTag) const {
    try {
        auto name = dataClientConfiguration_.getString("request-signer.implementation");
        if (name != DefaultHttpRequestSigner::ImplementationName) {
            throw std::invalid_argument("no request signer named " + name);
        }
        return std::make_shared<DefaultHttpRequestSigner>(std::move(tokenProvider), billingTag,
                                                          clientExecutionContext_);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("There was an issue resolving class for RequestSigner"));
    }
}

std::shared_ptr<LookupService> DataClientSettingsExt::createLookupService(
    const std::optional<ProxySettings>& proxySettings) const {
    const auto& retryPolicy = RetryPolicyType::fromConfig(dataClientConfiguration_);
    auto executor = RequestExecutor::fromConfig(endpointLocatorConfig_, clientExecutionContext_);
    return std::make_shared<DiscoveryService>(endpointLocatorConfig_, defaultDiscoveryEnv_, executor, proxySettings,
                                              retryPolicy, clientExecutionContext_,
                                              std::make_shared<TemplateIdGeneratorImpl>());
}

void DataClientSettingsExt::close() {
    std::lock_guard lock(cacheMutex_);
    closed_ = true;
    for (auto& e : lru_) e.value->tokenProvider->close();
    lru_.clear();
    index_.clear();
}

std::size_t DataClientSettingsExt::cachedSettings() const {
    std::lock_guard lock(cacheMutex_);
    return lru_.size();
}

void DataClientSettingsExt::setConfigurationOverrides(base::config::ConfigOverrides overrides) {
    auto& o = configurationOverrides();
    std::lock_guard lock(o.mutex);
    o.overrides = std::move(overrides);
}

DataClientSettingsExt& DataClientSettingsExt::get(base::runtime::Runtime& runtime) {
    return RuntimeExtension<DataClientSettingsExt>::get(
        runtime, base::runtime::ShutdownTasks::ServiceStop, "close data client settings",
        [&runtime] {
            registerDataClientReference();
            auto& o = configurationOverrides();
            std::unique_lock lock(o.mutex);
            auto config = base::config::ConfigLoader::load(o.overrides).getConfig("ostrel.platform.data-client");
            lock.unlock();
            return std::make_unique<DataClientSettingsExt>(config, runtime);
        },
        [](std::unique_ptr<DataClientSettingsExt>& ext) { ext->close(); });
}

}  // namespace ostrel::platform::data::client
