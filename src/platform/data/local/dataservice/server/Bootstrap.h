#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/common/server/utils/Lazy.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server {

// What the handler of a local API is built from: the service's settings, its catalogs, its own origins and the
// service's one remote platform access.
struct ApiScope {
    std::shared_ptr<const LocalDataServiceConfig> config;
    std::shared_ptr<db::CatalogMount> catalogs;
    std::shared_ptr<const common::server::HostPolicy> hostPolicy;
    std::shared_ptr<ApiAccess> apiAccess;

    // The forwarding of a handler: with forwarding on, its own, over a remote HTTP client of its own with the proxy
    // of `apiAccess`; else the disabled form.
    std::shared_ptr<common::server::utils::Dispatch> dispatch() const;
};

// One local API: the context path of its handler ("/config/v1") and how the handler is built.
struct LocalApi {
    std::string contextPath;
    std::function<std::shared_ptr<BaseServlet>(const ApiScope& scope)> handler;
};

// The API at `contextPath` whose handler serves the Operations of the scope's catalogs.
template <class Servlet, class Operations>
LocalApi catalogsApi(std::string contextPath) {
    return {std::move(contextPath), [](const ApiScope& scope) {
                return std::make_shared<Servlet>(std::make_shared<Operations>(scope.catalogs), scope.hostPolicy);
            }};
}

// The APIs of the local data service, one entry per API, in their mount order (LocalApis.cpp).
std::vector<LocalApi> localApis();

// The catalog store could not be built (a catalog folder that cannot be created or read): the server's fault,
// answered 500; the build's own failure is nested.
class CatalogStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The catalog store while it is built in the background: its first use waits for the build, without a time limit;
// later uses take it without waiting. A failed build fails every use with a CatalogStoreException holding the
// build's failure.
class PendingCatalogMount final : public db::CatalogMount {
public:
    using Build = std::function<std::shared_ptr<db::CatalogMount>()>;

    // Hands the build to a waiting worker of the background pool. The build runs once, on whichever comes first:
    // that worker, or the store's first use (which a worker slow to take its turn would hold up), or the end of this
    // object. The store is there as soon as the build returns: its use waits for no thread's end.
    explicit PendingCatalogMount(Build build);
    // Runs the build when nothing has run it yet, and waits for it.
    ~PendingCatalogMount() override;
    PendingCatalogMount(const PendingCatalogMount&) = delete;
    PendingCatalogMount& operator=(const PendingCatalogMount&) = delete;

    DbPtr apply(const std::string& id) override { return store()->apply(id); }
    DbPtr get(const std::string& id) override { return store()->get(id); }
    std::optional<std::string> refusal(const std::string& id) override { return store()->refusal(id); }
    std::map<std::string, std::string> refusals() override { return store()->refusals(); }
    std::set<std::string> keys() override { return store()->keys(); }
    DbPtr put(const std::string& id) override { return store()->put(id); }
    bool remove(const std::string& id) override { return store()->remove(id); }

    const std::shared_ptr<db::CatalogMount>& store();
    // The store once its build has ended well, without waiting for it; null before that or after a failed build.
    std::shared_ptr<db::CatalogMount> built();

private:
    struct Once;
    std::shared_ptr<Once> once_;
    std::shared_future<std::shared_ptr<db::CatalogMount>> build_;
    std::mutex mutex_;
    common::server::utils::Lazy<std::shared_ptr<db::CatalogMount>> store_;
};

// The bootstrap of the local data service: holds the typed settings, starts the build of the catalog store in the
// background and mounts the handler of every API at once. The catalogs are those of the resource folders, in their
// order, then those of the local directory (or of memory, in memory mode), where new catalogs are created.
class Bootstrap : public common::server::BootstrapBase {
public:
    // Builds the catalog store of the settings (on a thread of the build).
    using StoreBuilder = std::function<std::shared_ptr<db::CatalogMount>(const LocalDataServiceConfig& config)>;

    // `storeBuilder` null: catalogStoreOf.
    Bootstrap(LocalDataServiceConfig config, std::vector<LocalApi> apis, StoreBuilder storeBuilder = nullptr);

    // The catalog store of the settings: the resource folders' mounts, then the put mount (folder or memory).
    static std::shared_ptr<db::CatalogMount> catalogStoreOf(const LocalDataServiceConfig& config);

    // Starts the build of the catalog store, then mounts every API in the list's order.
    void init(common::server::WebAppContext& context) override;
    // The actions of the catalogs built so far wait for no descriptor any more (DatabaseHandle::endFilesWaits): a
    // request under way that finds none ends at once.
    void stopping() noexcept override;
    // At the end of a command that does not serve, once no request is under way: each catalog built so far collects
    // on the calling thread what this process deleted (blob::RetiredRows::finishOwn).
    void finishOwnCollections() noexcept;
    // Waits for the build of the catalog store, which opens its catalogs, running it where nothing has yet.
    void awaitCatalogs() noexcept;
    // Mounts one API: builds its handler from the scope and mounts it under the API's context path.
    void mount(common::server::WebAppContext& context, const LocalApi& api);

    const LocalDataServiceConfig& config() const { return *config_; }
    // The store (a PendingCatalogMount); null before init.
    const std::shared_ptr<db::CatalogMount>& catalogs() const { return catalogs_; }
    // Remote with forwarding on, else offline; null before init.
    const std::shared_ptr<ApiAccess>& apiAccess() const { return apiAccess_; }

private:
    // Runs `work` on each catalog of the store once it is built.
    void eachBuiltCatalog(const std::function<void(db::CatalogDatabase&)>& work) noexcept;

    std::shared_ptr<const LocalDataServiceConfig> config_;
    std::vector<LocalApi> apis_;
    StoreBuilder storeBuilder_;
    std::shared_ptr<db::CatalogMount> catalogs_;
    std::shared_ptr<ApiAccess> apiAccess_;
};

}  // namespace ostrel::platform::data::local::dataservice::server
