/*
 * Builds one set of service clients from a checked configuration and shares it with the interfaces
 * on top. The constructor reads the settings first, then makes HTTP handlers from the
 * configuration's sections and builds the services over them. Impl holds the cache of catalog
 * configurations and the outcome of loading the direct stream connector, each under its own mutex,
 * so neither blocks the other. The admin interface gets a callback into the cache to drop entries
 * that fetches could otherwise return for up to an hour.
 */
#include "platform/data/client/facade/DataClientExt.h"

#include <list>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/data/client/BuildInfo.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/artifact/DefaultArtifactService.h"
#include "platform/data/client/service/config/DefaultConfigService.h"
#include "platform/data/client/service/metadata/DefaultMetadataService.h"
#include "platform/data/client/service/publish/PublishServiceImpl.h"
#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"
#include "platform/data/client/service/stream/EmbeddedStreamConfigProvider.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "platform/data/client/utils/RuntimeExtension.h"

namespace ostrel::platform::data::client::facade {

namespace {

// Expired entries stay until a fetch for the same key meets them, so this cap is what bounds the
// cache when many catalogs are read once and not asked for again.
constexpr std::size_t CacheMaximumSize = 2000;
constexpr std::chrono::hours CacheExpiry{1};
constexpr const char* HttpConnector = "http-connector";
constexpr const char* KafkaConnector = "kafka-connector";

void require(bool holds, const std::string& message) {
    if (!holds) throw std::invalid_argument("requirement failed: " + message);
}

FiniteDuration durationAt(const base::config::Config& c, const std::string& key) {
    return FiniteDuration::of(c.getDuration(key));
}

// The facade's settings of the data client's section, checked.
FacadeSettings readFacadeSettings(const base::config::Config& c) {
    FacadeSettings s;
    const auto minimumInterval = FiniteDuration::millis(100);
    s.configStatusPollInterval = durationAt(c, "config.status-poll-interval");
    require(s.configStatusPollInterval >= minimumInterval, "config.status-poll-interval cannot be less than 100 ms");
    s.awaitPermissionsOnCreationTimeout = durationAt(c, "await-permissions-on-creation-timeout");
    s.awaitStreamSubscriptionConsumptionTimeout = durationAt(c, "await-stream-subscription-consumption-timeout");
    s.commitPollInterval = durationAt(c, "publish.commit-poll-interval");
    require(s.commitPollInterval >= minimumInterval, "publish.commit-poll-interval cannot be less than 100 ms");
    // The ingest key wins over the publish key, and with neither present the field keeps its
    // default. The check below runs on whichever value results, so 0 from either key is refused.
    if (c.hasPath("ingest.kafka-publish-parallelism")) {
        s.kafkaPublishParallelism = c.getInt("ingest.kafka-publish-parallelism");
    } else if (c.hasPath("publish.kafka-publish-parallelism")) {
        s.kafkaPublishParallelism = c.getInt("publish.kafka-publish-parallelism");
    }
    require(s.kafkaPublishParallelism >= 1,
            "ingest.kafka-publish-parallelism or publish.kafka-publish-parallelism cannot be less than 1");
    const std::string awaitKey = "await-configuration-on-creation-timeout";
    // The word "infinite" is caught before it is parsed as a duration and leaves the field as it
    // was; fetchCatalogConfiguration waits without a bound when no timeout is set.
    if (c.getString(awaitKey) != "infinite") s.awaitConfigTimeout = durationAt(c, awaitKey);
    if (c.hasPath("config.status-poll-timeout")) {
        s.configStatusPollTimeout = durationAt(c, "config.status-poll-timeout");
        require(s.configStatusPollTimeout > FiniteDuration(), "config.status-poll-timeout must be positive");
    }
    if (c.hasPath("publish.commit-poll-timeout")) {
        s.commitPollTimeout = durationAt(c, "publish.commit-poll-timeout");
        require(s.commitPollTimeout > FiniteDuration(), "publish.commit-poll-timeout must be positive");
    }
    // Only the address is kept, and the handler factory dereferences it each time it makes a
    // handler, so the policy object has to outlive the client.
    s.retryPolicyType = &RetryPolicyType::fromConfig(c);
    if (c.hasPath("user-agent-suffix")) s.userAgentSuffix = c.getString("user-agent-suffix");
    if (c.hasPath("query.query-by-parts")) s.queryByParts = c.getBool("query.query-by-parts");
    return s;
}

// Rethrows the stored exception to learn its type, since an exception_ptr cannot be inspected
// directly. The pointer must not be null, as std::rethrow_exception is undefined for null;
// selectSupportedStream calls this only once it holds a failure.
bool isUnsupported(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const service::stream::UnsupportedOperationException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

struct DataClientExt::Impl {
    SettingsResolver resolveSettings;
    bool ownSettings = true;  // the runtime's settings extension resolves and gives the defaults
    base::log::Logger log;
    std::shared_ptr<HttpHandler> streamRequestResponseHandler;

    // The configuration cache: newest write first; an entry per catalog and credentials identity.
    struct Entry {
        zri::ZRI zri;
        // Part of the key: callers with different credentials get separate entries for one
        // catalog, so neither receives a configuration that was read under the other's identity.
        std::optional<RequestSignerSettings> credentials;
        model::CatalogConfiguration configuration;
        base::runtime::SteadyTime written;
    };
    mutable std::mutex cacheMutex;
    std::list<Entry> cache;

    std::mutex kafkaMutex;
    // Set before the load is tried and never reset, so the connector is loaded at most once per
    // client, whether that succeeds or throws.
    bool kafkaAttempted = false;
    std::shared_ptr<service::stream::DirectKafka> directKafka;
    std::exception_ptr directKafkaFailure;
};

DataClientExt::DataClientExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& system)
    : DataClientExt(std::move(dataClientConfiguration), system, SettingsResolver{}) {}

DataClientExt::DataClientExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& system,
                             SettingsResolver resolveSettings, base::log::Logger log)
    : dataClientConfiguration_(std::move(dataClientConfiguration)), system_(system), impl_(std::make_unique<Impl>()) {
    impl_->log = log ? std::move(log) : base::log::getLogger("DataClientExt");
    // Has to come before the move below, as a moved-from std::function is left in an unspecified
    // state and could no longer tell whether a resolver was given.
    impl_->ownSettings = !resolveSettings;
    if (resolveSettings) {
        impl_->resolveSettings = std::move(resolveSettings);
    } else {
        base::runtime::Runtime* runtime = &system;
        impl_->resolveSettings = [runtime](const Settings& s) {
            return DataClientSettingsExt::get(*runtime).asInternalSettings(s);
        };
    }
    const auto& config = dataClientConfiguration_;
    services_.clientExecutionContext = ClientExecutionContext::apply(system);
    services_.settings = readFacadeSettings(config);

    const RetryPolicyType* retryPolicy = services_.settings.retryPolicyType;
    const auto suffix = services_.settings.userAgentSuffix;
    const auto context = services_.clientExecutionContext;
    // Captures by value, which copies the configuration even though `config` is a reference, so a
    // copy of this factory does not depend on the client's members. Each call makes a new handler
    // from the named section.
    services_.requestResponseHandler = [config, retryPolicy, suffix, context](const std::string& section) {
        return std::shared_ptr<HttpHandler>(std::make_shared<RequestResponseHandler>(
            config.getConfig(section), *retryPolicy, suffix, nullptr, context));
    };
    impl_->streamRequestResponseHandler = services_.requestResponseHandler("stream");
    services_.queryService =
        std::make_shared<service::query::DefaultQueryService>(services_.requestResponseHandler("query"), context);
    services_.metadataService = std::make_shared<service::metadata::DefaultMetadataService>(
        services_.requestResponseHandler("metadata"), context);
    services_.publishService =
        std::make_shared<service::publish::PublishServiceImpl>(services_.requestResponseHandler("publish"), context);
    services_.ingestionService =
        std::make_shared<service::ingest::IngestionServiceImpl>(services_.requestResponseHandler("ingest"), context);
    services_.configService =
        std::make_shared<service::config::DefaultConfigService>(services_.requestResponseHandler("config"), context);
    services_.artifactService = std::make_shared<service::artifact::DefaultArtifactService>(
        services_.requestResponseHandler("artifact"), context);
    if (config.hasPath("stream.service.implementation") &&
        config.getString("stream.service.implementation") == "embedded") {
        services_.streamConfigProvider =
            std::make_shared<service::stream::EmbeddedStreamConfigProvider>(config, context);
    } else {
        services_.streamConfigProvider = std::make_shared<service::stream::DefaultStreamConfigProvider>(
            impl_->streamRequestResponseHandler, context);
    }
    // Impl sits on the heap, so its address stays fixed for the client's life. This callback and
    // the next hold plain pointers that keep nothing alive, so they must not be called, even
    // through a copy of the services, once the client is gone.
    Impl* impl = impl_.get();
    services_.asInternalSettings = [impl](const Settings& s) { return impl->resolveSettings(s); };
    services_.selectSupportedStream = [this](ConnectorType type) { return selectSupportedStream(type); };
}

DataClientExt::~DataClientExt() = default;

DataClientExt& DataClientExt::get(base::runtime::Runtime& system) {
    // Dropping the client closes the connection pools of its handlers.
    return RuntimeExtension<DataClientExt>::get(
        system, base::runtime::ShutdownTasks::BeforeTerminate, "Shutdown HTTP connection pools", [&system] {
            auto config = DataClientSettingsExt::get(system).dataClientConfiguration();
            auto client = std::make_unique<DataClientExt>(config, system);
            auto log = base::log::getLogger("DataClientExt");
            log->info("Constructed a Data Client of mt_version={}", BuildInfo::version);
            log->debug("Constructed dataClient=DataClientExt@{} for actorSystem={}",
                       static_cast<const void*>(client.get()), system.name());
            return client;
        });
}

Settings DataClientExt::defaultSettings() const {
    if (!impl_->ownSettings) return Settings{};
    return DataClientSettingsExt::get(system_).defaultSettings();
}

std::shared_ptr<const InternalSettings> DataClientExt::asInternalSettings(const Settings& settings) {
    return impl_->resolveSettings(settings);
}

std::shared_ptr<AdminApi> DataClientExt::adminApi(const Settings& settings) {
    return AdminApiImpl::create(services_, settings, [this](const zri::ZRI& zri) { invalidateCache(zri); });
}

// Removes the catalog's entries for all credentials, since a change made by one caller alters what
// the others would read too. Without a matching entry nothing happens.
void DataClientExt::invalidateCache(const zri::ZRI& catalog) {
    std::lock_guard lock(impl_->cacheMutex);
    impl_->cache.remove_if([&](const Impl::Entry& e) { return e.zri == catalog; });
}

// Counts expired entries too, as age is looked at only during a fetch.
std::size_t DataClientExt::cachedConfigurations() const {
    std::lock_guard lock(impl_->cacheMutex);
    return impl_->cache.size();
}

model::CatalogConfiguration DataClientExt::fetchCatalogConfiguration(const zri::ZRI& catalog,
                                                                     const Settings& settings) {
    auto& clock = system_.clock();
    {
        // Held for the search only and released before the remote read: the callback that stores
        // the answer takes the same non-recursive mutex, and could not finish while this thread
        // held it and waited for the read.
        std::lock_guard lock(impl_->cacheMutex);
        const auto now = clock.now();
        for (auto it = impl_->cache.begin(); it != impl_->cache.end(); ++it) {
            if (!(it->zri == catalog) || it->credentials != settings.requestSignerSettings) continue;
            // An entry is stale from exactly one hour on: written at 10:00, it is returned at
            // 10:59 and dropped at 11:00. The break is needed because the erase invalidates the
            // iterator, and a key has at most one entry, so there is nothing more to find.
            if (now - it->written >= CacheExpiry) {
                impl_->cache.erase(it);
                break;
            }
            return it->configuration;
        }
    }
    // A read abandoned by a timed-out wait is not cached.
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    Impl* impl = impl_.get();
    base::runtime::Clock* clockPtr = &clock;
    const auto credentials = settings.requestSignerSettings;
    auto read = services_.configService->getConfig(catalog, services_.handlerSettings(settings))
                    .map(
                        [impl, clockPtr, catalog, credentials, abandoned](const model::CatalogConfiguration& c) {
                            if (abandoned->load()) return c;
                            std::lock_guard lock(impl->cacheMutex);
                            // Another read of the same key may have finished in the meantime;
                            // removing its entry first keeps one entry per key.
                            impl->cache.remove_if(
                                [&](const Impl::Entry& e) { return e.zri == catalog && e.credentials == credentials; });
                            impl->cache.push_front(Impl::Entry{catalog, credentials, c, clockPtr->now()});
                            // An insertion adds one entry, so a single removal restores the limit:
                            // 2001 becomes 2000. The back holds the oldest write; lookups do not
                            // move entries, so frequent use does not protect one from eviction.
                            if (impl->cache.size() > CacheMaximumSize) impl->cache.pop_back();
                            return c;
                        },
                        services_.clientExecutionContext.executionContext());
    if (!services_.settings.awaitConfigTimeout) return read.get();
    try {
        return read.get(services_.settings.awaitConfigTimeout->toChrono(), clock);
    } catch (const base::runtime::TimeoutException&) {
        abandoned->store(true);
        throw;
    }
}

StreamType DataClientExt::selectSupportedStream(ConnectorType type) {
    const std::string key = std::string("stream.connector.") + label(type);
    const auto& config = dataClientConfiguration_;
    auto& log = impl_->log;
    // Decided ahead of the connector key, which is therefore not even read in a local environment.
    if (config.hasPath("endpoint-locator.discovery-service-env") &&
        config.getString("endpoint-locator.discovery-service-env") == "local") {
        log->info("Local environment detected, forcing the use of the {}", HttpConnector);
        return HttpSupport{};
    }
    std::string value = config.getString(key);
    // Each pass returns, throws or moves the value one step from deprecated name to Kafka to HTTP,
    // never back, so three passes are the most. For example, "prefer-kafka-direct" becomes
    // "kafka-connector" and, if that is unsupported, "http-connector".
    for (;;) {
        if (value == KafkaConnector) {
            std::shared_ptr<service::stream::DirectKafka> kafka;
            std::exception_ptr failure;
            {
                // The lock stays held during the load, so concurrent first callers wait for its
                // outcome instead of starting a second load.
                std::lock_guard lock(impl_->kafkaMutex);
                if (!impl_->kafkaAttempted) {
                    impl_->kafkaAttempted = true;
                    log->debug("Loading the direct stream connector");
                    try {
                        impl_->directKafka = service::stream::directKafka(config, services_.streamConfigProvider,
                                                                          *services_.settings.retryPolicyType,
                                                                          services_.clientExecutionContext);
                    } catch (...) {
                        impl_->directKafkaFailure = std::current_exception();
                    }
                }
                kafka = impl_->directKafka;
                failure = impl_->directKafkaFailure;
            }
            if (!failure) {
                log->info("Using the {} for streaming layer {}", KafkaConnector, label(type));
                return KafkaSupport{kafka};
            }
            // Only a connector reported as unsupported falls back to HTTP. Other failures reach
            // the caller, and again on each later request that selects Kafka, because the stored
            // exception is kept.
            if (!isUnsupported(failure)) std::rethrow_exception(failure);
            log->warn("The kafka-support module is required for the {} but is not present", KafkaConnector);
            value = HttpConnector;
            continue;
        }
        if (value == HttpConnector) {
            log->info("Using the {} for streaming layer {}", HttpConnector, label(type));
            return HttpSupport{};
        }
        if (value == "datastream-http-connector" || value == "stream-v2-http-connector") {
            log->warn("Configuration {}='{}' is deprecated. Please change it to '{}' instead.", key, value,
                      HttpConnector);
            value = HttpConnector;
            continue;
        }
        if (value == "require-kafka-direct" || value == "prefer-kafka-direct") {
            log->warn("Configuration {}='{}' is deprecated. Please change it to '{}' instead.", key, value,
                      KafkaConnector);
            value = KafkaConnector;
            continue;
        }
        // The comparisons are exact and case-sensitive, so "HTTP-Connector" ends here as well.
        throw std::invalid_argument("invalid stream connector type " + value);
    }
}

}  // namespace ostrel::platform::data::client::facade
