#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/config/Config.h"
#include "base/log/Log.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/facade/FacadeServices.h"
#include "platform/data/client/facade/StreamType.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/settings/InternalSettings.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {

class AdminApi;
class QueryApi;
class PublishApi;

// The core client of a runtime: it reads and checks the facade's settings once, builds the service clients that
// every interface shares, keeps the cache of catalog configurations, and builds the admin interface and, for one
// catalog at a time, the query and publish interfaces.
//
// Defined across the facade's files: the entry, settings, cache, admin interface and stream connector selection in
// DataClientExt.cpp; `queryApi` beside the query interface; `publishApi` beside the publish interface.
class DataClientExt {
public:
    // `dataClientConfiguration`: the section "ostrel.platform.data-client". Throws std::invalid_argument
    // "requirement failed: <check>" for a setting that fails its check.
    DataClientExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& system);
    // As above, with the resolution of a caller's Settings given instead of the runtime's settings extension (whose
    // default settings are then empty).
    using SettingsResolver = std::function<std::shared_ptr<const InternalSettings>(const Settings& settings)>;
    DataClientExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& system,
                  SettingsResolver resolveSettings, base::log::Logger log = nullptr);
    ~DataClientExt();
    DataClientExt(const DataClientExt&) = delete;
    DataClientExt& operator=(const DataClientExt&) = delete;

    // The runtime's only instance, made on the first request.
    static DataClientExt& get(base::runtime::Runtime& system);

    Settings defaultSettings() const;
    std::shared_ptr<AdminApi> adminApi(const Settings& settings);
    // Both block while the catalog's configuration is read (through the cache).
    std::shared_ptr<QueryApi> queryApi(const zri::ZRI& catalog, const Settings& settings);
    std::shared_ptr<PublishApi> publishApi(const zri::ZRI& catalog, const Settings& settings);
    void invalidateCache(const zri::ZRI& catalog);
    // Blocks at most `awaitConfigTimeout`; the cache is keyed by catalog and credentials identity.
    model::CatalogConfiguration fetchCatalogConfiguration(const zri::ZRI& catalog, const Settings& settings);
    std::shared_ptr<const InternalSettings> asInternalSettings(const Settings& settings);
    // The connector of a role: forced to HTTP in a local environment, else by "stream.connector.<label>"; the
    // direct connector is loaded once, and HTTP is used when it is unavailable. Throws std::invalid_argument
    // "invalid stream connector type <value>" for an unknown value.
    StreamType selectSupportedStream(ConnectorType type);
    // The checked settings read at construction.
    const FacadeSettings& facadeSettings() const { return services_.settings; }
    // Catalog configurations held by the cache.
    std::size_t cachedConfigurations() const;

    const FacadeServices& services() const { return services_; }
    const base::config::Config& dataClientConfiguration() const { return dataClientConfiguration_; }
    const ClientExecutionContext& clientExecutionContext() const { return services_.clientExecutionContext; }

private:
    struct Impl;
    base::config::Config dataClientConfiguration_;
    base::runtime::Runtime& system_;
    FacadeServices services_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel::platform::data::client::facade
